#pragma once

#include "printing/painter_print_surface.h"

#include <QImage>

#include <functional>

namespace ostrel {

// The print surface onto images: each page is drawn at `dpi` on a white image of the whole
// paper, with the printer's unprintable strips as `paperFor` gives them, and handed over when it
// ends (at NewPage and EndDocument). What a print preview shows and ostrel-print --png writes.
// Texts are drawn as the PDF file has them: as wide as they are at its resolution (fonts are
// sized in whole pixels, which at a screen's resolution would set them up to half a percent
// narrower than on paper, and fit them differently), and a bold font without a bold face struck
// twice a little apart at every size (Qt's own emboldening gives out on large letters).
class ImagePrintSurface : public PainterPrintSurface {
 public:
  // Takes a finished page; false when it cannot, which fails the document.
  using PageDone = std::function<bool(const QImage& page)>;

  ImagePrintSurface(int dpi, PaperResolver paperFor, PageDone pageDone);

 private:
  bool SetDevicePageSize(const QPageSize& size) override;
  bool SetDeviceOrientation(QPageLayout::Orientation orientation) override;
  QPageLayout DevicePageLayout() const override { return layout_; }
  QPaintDevice* PaintDevice() override { return &page_; }
  QPaintDevice* MeasuringDevice() override { return &measuring_; }
  void PaintText(QPointF baseline, const QString& shown, double across) override;
  bool StartDocument() override;
  bool NextPage() override;
  bool FinishDocument() override;

  QImage BlankPage() const;

  int dpi_;
  QPageLayout layout_;
  // Of the PDF file's resolution, for measuring texts.
  QImage measuring_;
  QImage page_;
  PageDone pageDone_;
};

}  // namespace ostrel
