/*
 * Draws print pages onto white images at a chosen resolution and hands each finished page to a
 * callback. Each text is widened or narrowed to its width at 1200 dpi. StartDocument makes the
 * first page image. NextPage ends the painter, hands the page over, then clears and reuses the
 * same image. FinishDocument hands over the last page.
 */
#include "printing/image_print_surface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

namespace ostrel {
namespace {

// The resolution texts are measured at, that of the PDF file.
constexpr int kMeasuringDpi = 1200;

void SetResolution(QImage& image, int dpi) {
  // Dots per metre, rounded: 1200 dpi gives 1200 / 0.0254 ≈ 47244.
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
}

// How far apart a PDF file strikes the two copies of a text in a bold it makes up, to its size.
constexpr double kMadeUpBoldOffset = 0.0254;

// Bold asked for of a font that has no bold face.
bool IsMadeUpBold(const QFont& font) {
  if (!font.bold()) return false;
  const QFontInfo matched(font);
  return !QFontDatabase::bold(matched.family(), matched.styleName());
}

}  // namespace

ImagePrintSurface::ImagePrintSurface(int dpi, PaperResolver paperFor, PageDone pageDone)
    : PainterPrintSurface(std::move(paperFor)),
      dpi_(dpi),
      layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
      measuring_(1, 1, QImage::Format_RGB32),
      pageDone_(std::move(pageDone)) {
  SetResolution(measuring_, kMeasuringDpi);
}

void ImagePrintSurface::PaintText(QPointF baseline, const QString& shown, double across) {
  QPainter& painter = Painter();
  const QFont font = painter.font();
  const double drawn = QFontMetricsF(font, &page_).horizontalAdvance(shown);
  const double measured = QFontMetricsF(font, &measuring_).horizontalAdvance(shown) * dpi_ / kMeasuringDpi;
  // Scales the stretch so the drawn text is as wide as it measures at 1200 dpi. A text drawn 100
  // px wide at 300 dpi but measured at 404 px gives 404 × 300 / 1200 = 101 px, a factor of 1.01.
  if (drawn > 0) across *= measured / drawn;
  if (!IsMadeUpBold(font)) {
    PainterPrintSurface::PaintText(baseline, shown, across);
    return;
  }
  QFont regular = font;
  regular.setBold(false);
  painter.setFont(regular);
  PainterPrintSurface::PaintText(baseline, shown, across);
  const Qt::BGMode ground = painter.backgroundMode();
  // The second copy is struck without a background, which would hide the first. At 36 pt and 300
  // dpi its offset is 0.0254 × 36 × 300 / 72 ≈ 3.8 px.
  painter.setBackgroundMode(Qt::TransparentMode);
  const double offset = kMadeUpBoldOffset * font.pointSizeF() * dpi_ / 72;
  PainterPrintSurface::PaintText(baseline - QPointF(offset, 0), shown, across);
  painter.setBackgroundMode(ground);
  painter.setFont(font);
}

bool ImagePrintSurface::SetDevicePageSize(const QPageSize& size) {
  layout_.setPageSize(size);
  return true;
}

bool ImagePrintSurface::SetDeviceOrientation(QPageLayout::Orientation orientation) {
  layout_.setOrientation(orientation);
  return true;
}

QImage ImagePrintSurface::BlankPage() const {
  const QSizeF millimetres = layout_.fullRect(QPageLayout::Millimeter).size();
  // A4 at 300 dpi is 210 × 300 / 25.4 ≈ 2480 pixels wide.
  const double pixelsPerMm = dpi_ / 25.4;
  QImage page(std::lround(millimetres.width() * pixelsPerMm), std::lround(millimetres.height() * pixelsPerMm),
              QImage::Format_RGB32);
  // A null image, such as one too large to allocate, makes StartDocument fail.
  if (page.isNull()) return page;
  SetResolution(page, dpi_);
  page.fill(Qt::white);
  return page;
}

bool ImagePrintSurface::StartDocument() {
  page_ = BlankPage();
  if (page_.isNull()) Fail(QStringLiteral("ページの画像を作れませんでした"));
  return !page_.isNull();
}

bool ImagePrintSurface::NextPage() {
  Painter().end();
  if (!pageDone_(page_)) return false;
  page_.fill(Qt::white);
  return BeginPainter();
}

bool ImagePrintSurface::FinishDocument() { return pageDone_(page_); }

}  // namespace ostrel
