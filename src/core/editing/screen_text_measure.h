#pragma once

#include "services/text_measure.h"

#include <QFont>
#include <QFontMetricsF>

#include <utility>
#include <vector>

namespace ostrel {

// Text sizes in the on-screen fonts, at the screen's logical resolution.
class ScreenTextMeasure : public TextMeasure {
 public:
  ScreenTextMeasure();
  QSizeF TextSizeMm(const QString& text, const FieldStyle& style) const override;

  // The font that shows a field style on screen.
  static QFont FontFor(const FieldStyle& style);

 private:
  const QFontMetricsF& MetricsFor(const FieldStyle& style) const;

  double millimetresPerPixel_;
  // The six rows use a handful of styles; their metrics are kept rather than built per text.
  mutable std::vector<std::pair<FieldStyle, QFontMetricsF>> metrics_;
};

}  // namespace ostrel
