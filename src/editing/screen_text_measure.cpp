/*
 * Converts on-screen font metrics to millimetres: the constructor fixes one factor from the
 * primary screen's vertical logical resolution, and each measurement scales a style's text advance
 * and line height by it.
 */
#include "editing/screen_text_measure.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace ostrel {

ScreenTextMeasure::ScreenTextMeasure() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // At 96 dpi one pixel is 25.4 / 96 ≈ 0.265 mm; without a screen, or with a resolution of zero or
  // less, 96 is used.
  millimetresPerPixel_ = 25.4 / (dpi > 0 ? dpi : 96.0);
}

QFont ScreenTextMeasure::FontFor(const FieldStyle& style) {
  QFont font(style.fontName);
  if (style.size > 0) font.setPointSizeF(style.size);
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  return font;
}

QSizeF ScreenTextMeasure::TextSizeMm(const QString& text, const FieldStyle& style) const {
  const QFontMetricsF metrics(FontFor(style));
  const double width = text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text);
  return QSizeF(width * millimetresPerPixel_, metrics.height() * millimetresPerPixel_);
}

}  // namespace ostrel
