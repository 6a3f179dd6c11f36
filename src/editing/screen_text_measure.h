#pragma once

#include "editing/text_measure.h"

#include <QFont>

namespace ostrel {

// Text sizes in the on-screen fonts, at the screen's logical resolution.
class ScreenTextMeasure : public TextMeasure {
 public:
  ScreenTextMeasure();
  QSizeF TextSizeMm(const QString& text, const FieldStyle& style) const override;

  // The font that shows a field style on screen.
  static QFont FontFor(const FieldStyle& style);

 private:
  double millimetresPerPixel_;
};

}  // namespace ostrel
