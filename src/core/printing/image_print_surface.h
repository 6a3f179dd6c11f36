#pragma once

#include "printing/painter_print_surface.h"

#include <QImage>

#include <functional>

namespace ostrel {

// The print surface onto images: each page is drawn at `dpi` on a white image of the whole
// paper, with the printer's unprintable strips as `paperFor` gives them, and handed over when it
// ends (at NewPage and EndDocument). What a print preview shows and ostrel-print --png writes.
// The page is laid out at the PDF file's resolution and drawn scaled down to `dpi`: fonts are
// sized in whole pixels, which at a screen's resolution would set texts up to a pixel a letter
// narrower than on paper.
class ImagePrintSurface : public PainterPrintSurface {
 public:
  // Takes a finished page; false when it cannot, which fails the document.
  using PageDone = std::function<bool(const QImage& page)>;

  ImagePrintSurface(int dpi, PaperResolver paperFor, PageDone pageDone);

 private:
  bool SetDevicePageSize(const QPageSize& size) override;
  bool SetDeviceOrientation(QPageLayout::Orientation orientation) override;
  QPageLayout DevicePageLayout() const override { return layout_; }
  QPaintDevice* PaintDevice() override { return page_.isNull() ? &measuring_ : &page_; }
  double DeviceScale() const override;
  bool StartDocument() override;
  bool NextPage() override;
  bool FinishDocument() override;

  QImage BlankPage() const;
  bool HandOver();

  int dpi_;
  QPageLayout layout_;
  // Of the resolution the pages are drawn at, for measuring before the first page is begun.
  QImage measuring_;
  QImage page_;
  PageDone pageDone_;
};

}  // namespace ostrel
