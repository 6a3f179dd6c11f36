#pragma once

#include "services/text_measure.h"

namespace ostrel::testing {

// Every character is as wide as a tenth of the size in points, in millimetres, doubled in bold;
// a line is half the size high. Easy to work out by hand.
class FakeTextMeasure : public TextMeasure {
 public:
  QSizeF TextSizeMm(const QString& text, const FieldStyle& style) const override {
    const double perCharacter = style.size / 10 * (style.bold ? 2 : 1);
    return QSizeF(text.size() * perCharacter, style.size / 2);
  }
};

}  // namespace ostrel::testing
