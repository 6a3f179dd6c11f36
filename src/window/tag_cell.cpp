/*
 * Paints one tag of a TagSheet at its real size and reports mouse presses in millimetres measured
 * from the inner corner. The header picture is scaled once and cached. Each non-empty field is
 * measured in its style's screen font, fitted with FitText into its space, and drawn stretched
 * horizontally from its fitted left.
 */
#include "tag_cell.h"

#include "document/colour.h"
#include "document/tag_sheet.h"
#include "editing/screen_text_measure.h"
#include "editing/text_fit.h"
#include "window_units.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace ostrel {

TagCell::TagCell(const TagSheet& sheet, int index, QWidget* parent) : QWidget(parent), sheet_(sheet), index_(index) {
  setFixedSize(qRound(WindowUnits::MmToPx(kTagWidthMm)), qRound(WindowUnits::MmToPx(kTagHeightMm)));
}

// Half the gap between the outer and inner widths; the same offset serves for both x and y.
double TagCell::BorderMm() { return (kTagWidthMm - kTagInnerWidthMm) / 2; }

void TagCell::mousePressEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  // The pixel position is converted to mm and shifted by the border, so (0, 0) is the origin
  // paintEvent translates to.
  emit Pressed(index_, QPointF(WindowUnits::PxToMm(point.x()) - BorderMm(), WindowUnits::PxToMm(point.y()) - BorderMm()));
}

const QPixmap& TagCell::HeaderStrip(QSize size) {
  const QImage& picture = sheet_.headerPicture;
  // The strip is rescaled only when the strip size changes or the sheet's header image changes,
  // which gives it a different cacheKey.
  if (strip_.size() != size || stripSource_ != picture.cacheKey()) {
    strip_ = QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    stripSource_ = picture.cacheKey();
  }
  return strip_;
}

void TagCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(sheet_.backgroundColor));
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  // Inside the thin border, millimetres from the drawing area's corner.
  const double border = BorderMm();
  const auto px = [](double mm) { return WindowUnits::MmToPx(mm); };
  painter.translate(px(border), px(border));
  if (!sheet_.headerPicture.isNull()) {
    const QRectF strip(0, 0, px(kHeaderStripWidthMm), px(kHeaderStripHeightMm));
    painter.drawPixmap(strip.topLeft(), HeaderStrip(strip.size().toSize()));
  }
  const Tag& tag = sheet_.tags[index_];
  for (const FieldKind kind : kAllFieldKinds) {
    const QString& text = tag.text(kind);
    if (text.isEmpty()) continue;
    const FieldStyle& style = sheet_.style(kind);
    QFont font = ScreenTextMeasure::FontFor(style);
    const QString shown = ShownFieldText(text);
    // A text wider than its space is fitted into it, as every print draws it.
    const double width = WindowUnits::PxToMm(QFontMetricsF(font).horizontalAdvance(shown));
    const TextSpace space = FieldSpace(kind);
    const FittedText fitted = FitText(tag.left(kind), width, style.size, space);
    double stretch = fitted.stretch;
    // If FitText lowered the point size, the font shrinks by the same ratio: 20 pt fitted to 15 pt
    // multiplies it by 0.75. The stretch is then taken again from the smaller text's width.
    if (fitted.points != style.size) {
      font.setPointSizeF(font.pointSizeF() * fitted.points / style.size);
      stretch = StretchToFill(WindowUnits::PxToMm(QFontMetricsF(font).horizontalAdvance(shown)), space);
    }
    painter.setFont(font);
    painter.setPen(ToQColor(style.foreColor));
    // save/restore keeps this field's translation and horizontal scale from carrying over to the
    // next field.
    painter.save();
    // drawText takes a baseline point, so dropping one ascent below the design top puts the text's
    // top at that top.
    painter.translate(px(fitted.left), px(DesignOf(kind).top) + QFontMetricsF(font).ascent());
    painter.scale(stretch, 1);
    painter.drawText(QPointF(0, 0), shown);
    painter.restore();
  }
}

}  // namespace ostrel
