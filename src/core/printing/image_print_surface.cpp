#include "printing/image_print_surface.h"

#include <cmath>

namespace ostrel {
namespace {

// The resolution the page is laid out at, that of the PDF file.
constexpr int kLayoutDpi = 1200;

void SetResolution(QImage& image, int dpi) {
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
}

}  // namespace

ImagePrintSurface::ImagePrintSurface(int dpi, PaperResolver paperFor, PageDone pageDone)
    : PainterPrintSurface(std::move(paperFor)),
      dpi_(dpi),
      layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
      measuring_(1, 1, QImage::Format_RGB32),
      pageDone_(std::move(pageDone)) {
  SetResolution(measuring_, kLayoutDpi);
}

double ImagePrintSurface::DeviceScale() const { return double(dpi_) / kLayoutDpi; }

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
  const double pixelsPerMm = dpi_ / 25.4;
  QImage page(std::lround(millimetres.width() * pixelsPerMm), std::lround(millimetres.height() * pixelsPerMm),
              QImage::Format_RGB32);
  if (page.isNull()) return page;
  SetResolution(page, kLayoutDpi);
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
  if (!HandOver()) return false;
  page_.fill(Qt::white);
  return BeginPainter();
}

bool ImagePrintSurface::FinishDocument() { return HandOver(); }

// At the resolution it is drawn at.
bool ImagePrintSurface::HandOver() {
  QImage page = page_;
  SetResolution(page, dpi_);
  return pageDone_(page);
}

}  // namespace ostrel
