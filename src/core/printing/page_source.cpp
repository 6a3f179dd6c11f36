/*
 * Draws a print's pages without a printer, either to learn a page's paper size or to make a
 * preview picture. For the size it uses a surface that only records the page setup; for the
 * picture it uses an image surface. A PageSource draws a page and leaves its document open, so the
 * functions here end or abort it themselves.
 */
#include "printing/page_source.h"

#include "printing/image_print_surface.h"

namespace ostrel {
namespace {

// Takes a page's setup and draws nothing.
class PageSetupSurface : public PrintSurface {
 public:
  explicit PageSetupSurface(const PaperResolver& paperFor) : paperFor_(paperFor) {}

  QSizeF SizeMm() const {
    if (!size_.isValid()) return {};
    const QSizeF upright = size_.size(QPageSize::Millimeter);
    // A landscape A4 page gives 297 × 210 mm.
    return landscape_ ? upright.transposed() : upright;
  }

  void SetPaper(PaperCode code) override {
    // Setup after the units are set is ignored, so a later call cannot change the size recorded
    // for the page.
    if (!setUp_) size_ = paperFor_ ? paperFor_(code).pageSize : QPageSize();
  }
  void SetOrientation(Orientation orientation) override {
    if (!setUp_) landscape_ = orientation == Orientation::Landscape;
  }
  void SetUnitsMillimetres() override { setUp_ = true; }
  double PageWidth() override { return SizeMm().width(); }
  double PageHeight() override { return SizeMm().height(); }
  void SetFont(const QString&, double, bool, bool, bool) override {}
  void SetTextStretch(double) override {}
  double TextWidth(const QString&) override { return 0; }
  void SetTextColour(ColourValue) override {}
  void MoveTo(double, double) override {}
  void DrawText(const QString&) override {}
  void SetTransparentText() override {}
  void DrawPicture(const QImage&, double, double, double, double) override {}
  void DrawLine(double, double, double, double, ColourValue) override {}
  void LineTo(double, double, ColourValue) override {}
  void FillBox(double, double, double, double, ColourValue) override {}
  void NewPage() override {}
  bool EndDocument() override { return true; }
  void AbortDocument() override {}
  QString error() const override { return {}; }

 private:
  // Held by reference, so the resolver must outlive the surface, as it does in PaperSizeMm.
  const PaperResolver& paperFor_;
  QPageSize size_;
  bool landscape_ = false;
  bool setUp_ = false;
};

}  // namespace

bool LayoutPageSource::DrawPage(int page, PrintSurface& surface, QString* problem) const {
  if (page != 0) {
    if (problem) *problem = QStringLiteral("%1ページ目はありません。").arg(page + 1);
    return false;
  }
  DrawLayoutPage(kind_, sheet_, tag_, cardPaperCode_, options_, measure_, surface);
  return true;
}

QSizeF PaperSizeMm(const PageSource& source, int page, const PaperResolver& paperFor) {
  PageSetupSurface setup(paperFor);
  return source.DrawPage(page, setup, nullptr) ? setup.SizeMm() : QSizeF();
}

QImage PageImage(const PageSource& source, int page, int dpi, const PaperResolver& paperFor, QString* problem) {
  QImage drawn;
  // The callback keeps a copy of the last page handed over.
  ImagePrintSurface surface(dpi, paperFor, [&drawn](const QImage& image) {
    drawn = image;
    return true;
  });
  if (!source.DrawPage(page, surface, problem)) {
    // Aborting ends any painter that was begun, so the document is dropped instead of being left
    // open.
    surface.AbortDocument();
    return QImage();
  }
  // Ending the document hands the page to the callback. If nothing was drawn, it still begins the
  // document and hands over a blank page.
  if (!surface.EndDocument()) {
    if (problem) *problem = surface.error();
    return QImage();
  }
  return drawn;
}

}  // namespace ostrel
