/*
 * Converts a ColourValue, red in its low byte, then green, then blue, to and from QColor.
 */
#pragma once

#include "document/tag_sheet.h"

#include <QColor>

namespace ostrel {

inline QColor ToQColor(ColourValue colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// Alpha is dropped; opaque red gives 0xFF.
inline ColourValue FromQColor(const QColor& colour) {
  return static_cast<ColourValue>(colour.red()) | (static_cast<ColourValue>(colour.green()) << 8) |
         (static_cast<ColourValue>(colour.blue()) << 16);
}

}  // namespace ostrel
