/*
 * Measures field texts in millimetres from on-screen font metrics. Pixels become millimetres
 * through the primary screen's logical DPI, read once at construction. Metrics are cached per
 * style, so each keystroke reuses them.
 */
#include "editing/screen_text_measure.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace ostrel {

ScreenTextMeasure::ScreenTextMeasure() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, or with a DPI of zero or less, 96 is taken: 25.4 / 96 gives about 0.2646 mm
  // per pixel.
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  millimetresPerPixel_ = 25.4 / (dpi > 0 ? dpi : 96.0);
}

QFont ScreenTextMeasure::FontFor(const FieldStyle& style) {
  QFont font(style.fontName);
  // Fields are set glyph after glyph at their advances, without kerning, as on paper; that also
  // spares the full text shaping at every keystroke.
  font.setStyleStrategy(QFont::PreferNoShaping);
  if (style.size > 0) font.setPointSizeF(style.size);
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  return font;
}

const QFontMetricsF& ScreenTextMeasure::MetricsFor(const FieldStyle& style) const {
  for (const auto& [known, metrics] : metrics_) {
    if (known.fontName == style.fontName && known.size == style.size && known.bold == style.bold &&
        known.italic == style.italic && known.underline == style.underline) {
      return metrics;
    }
  }
  constexpr std::size_t kKept = 32;
  // Once 32 styles are held, the earliest one added is dropped before the new one goes in.
  if (metrics_.size() == kKept) metrics_.erase(metrics_.begin());
  metrics_.emplace_back(style, QFontMetricsF(FontFor(style)));
  return metrics_.back().second;
}

QSizeF ScreenTextMeasure::TextSizeMm(const QString& text, const FieldStyle& style) const {
  const QFontMetricsF& metrics = MetricsFor(style);
  const double width = text.isEmpty() ? 0.0 : metrics.horizontalAdvance(ShownFieldText(text));
  // An empty text is zero wide but still one font line high, so the editor placed over an empty
  // field keeps a height.
  return QSizeF(width * millimetresPerPixel_, metrics.height() * millimetresPerPixel_);
}

}  // namespace ostrel
