#pragma once

#include "document/tag_sheet.h"

#include <QSizeF>
#include <QString>

namespace ostrel {

// The size in millimetres of a text set in a field style, as the field shows it on screen: the
// advance width of the text, and the height of one line of the font.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual QSizeF TextSizeMm(const QString& text, const FieldStyle& style) const = 0;
};

}  // namespace ostrel
