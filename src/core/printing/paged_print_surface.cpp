#include "printing/paged_print_surface.h"

#include "document/colour.h"
#include "text/text_file.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>

namespace ostrel {
namespace {

// The unprintable strips of the page in the orientation given, from those of the upright paper.
QMarginsF MarginsOnPage(const QMarginsF& upright, Orientation orientation, bool landscapeClockwise) {
  if (orientation == Orientation::Portrait) return upright;
  // QMarginsF runs left, top, right, bottom. Turned anticlockwise, the page's left edge lies
  // along the paper's bottom edge and its top along the paper's left edge; clockwise, its left
  // along the paper's top and its top along the paper's right edge.
  if (landscapeClockwise) return {upright.top(), upright.right(), upright.bottom(), upright.left()};
  return {upright.bottom(), upright.left(), upright.top(), upright.right()};
}

// A PDF file: the writer writes into a save file, put in place once the document is ended.
class PdfFileSurface : public PagedPrintSurface {
 public:
  PdfFileSurface(std::unique_ptr<QPdfWriter> writer, QSaveFile& file, PaperResolver paperFor)
      : PagedPrintSurface(std::move(writer), std::move(paperFor)), file_(file) {}

 private:
  bool StartDocument() override { return Written(OpenFileReplacement(file_, QIODevice::WriteOnly)); }
  // The save file sees a write that fails (a full disk) and keeps the old file, but not the
  // flush of its last buffer on commit: that flush comes first, and a failed one commits nothing.
  bool FinishDocument() override { return Written(file_.flush() && file_.commit()); }

  bool Written(bool written) {
    if (!written) Fail(QStringLiteral("PDFファイルを書き込めませんでした"));
    return written;
  }

  QSaveFile& file_;  // owned by the writer underneath
};

}  // namespace

PagedPrintSurface::PagedPrintSurface(std::unique_ptr<QPagedPaintDevice> device, PaperResolver paperFor)
    : device_(std::move(device)), paperFor_(std::move(paperFor)) {}

std::unique_ptr<PagedPrintSurface> PagedPrintSurface::ForPdfFile(const QString& path, PaperResolver paperFor) {
  auto* file = new QSaveFile(path);
  auto writer = std::make_unique<QPdfWriter>(file);
  // Dropped with the writer: uncommitted, the new file goes and the old one stays.
  file->setParent(writer.get());
  // A PDF page has no unprintable border.
  writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  return std::make_unique<PdfFileSurface>(std::move(writer), *file, std::move(paperFor));
}

void PagedPrintSurface::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
}

// A device takes no new page setup while a document is under way: a later page's setup is the
// first page's.
void PagedPrintSurface::SetPaper(PaperCode code) {
  if (painter_.isActive()) return;
  paper_ = paperFor_ ? paperFor_(code) : PrintPaper();
  if (!paper_.pageSize.isValid() || !device_->setPageSize(paper_.pageSize)) {
    Fail(QStringLiteral("プリンタがこの用紙に対応していません"));
  }
}

void PagedPrintSurface::SetOrientation(Orientation orientation) {
  if (painter_.isActive()) return;
  const auto qtOrientation = orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (!device_->setPageOrientation(qtOrientation)) Fail(QStringLiteral("プリンタがこの用紙の向きに対応していません"));
}

void PagedPrintSurface::SetUnitsMillimetres() {
  // Positions are always millimetres here, turned into device pixels as they are drawn, from the
  // corner of the printable area: the driver's own margins for this paper, laid the way the
  // printer lays the page on it. Without the paper's own margins, Qt's minimum margins for the
  // page size stand in (right for an upright page).
  if (painter_.isActive()) return;
  QPageLayout layout = device_->pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const Orientation orientation =
      layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
  printable_ = paper_.uprightMargins
                   ? MarginsOnPage(*paper_.uprightMargins, orientation, paper_.landscapeClockwise)
                   : layout.minimumMargins();
  device_->setPageMargins(QMarginsF(0, 0, 0, 0));
}

double PagedPrintSurface::PageWidth() {
  return (device_->pageLayout().fullRect(QPageLayout::Millimeter) - printable_).width();
}

double PagedPrintSurface::PageHeight() {
  return (device_->pageLayout().fullRect(QPageLayout::Millimeter) - printable_).height();
}

QPointF PagedPrintSurface::ToDevice(double x, double y) const {
  return {ToDevice(x + printable_.left()), ToDevice(y + printable_.top())};
}

double PagedPrintSurface::ToDevice(double length) const { return length * device_->logicalDpiX() / 25.4; }

bool PagedPrintSurface::Begin() {
  if (painter_.isActive()) return true;
  if (!error_.isEmpty() || aborted_ || !StartDocument()) return false;
  if (!painter_.begin(device_.get())) {
    Fail(QStringLiteral("印刷を開始できませんでした"));
    return false;
  }
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  painter_.setBackground(Qt::white);
  return true;
}

void PagedPrintSurface::SetFont(const QString& name, double points, bool bold, bool italic, bool underline) {
  font_ = QFont(name);
  // Set glyph after glyph at their advances, without kerning, as the tags on screen are.
  font_.setStyleStrategy(QFont::PreferNoShaping);
  if (points > 0) font_.setPointSizeF(points);
  font_.setBold(bold);
  font_.setItalic(italic);
  font_.setUnderline(underline);
  textStretch_ = 1;
}

void PagedPrintSurface::SetTextStretch(double share) { textStretch_ = share; }

double PagedPrintSurface::TextWidth(const QString& text) {
  return QFontMetricsF(font_, device_.get()).horizontalAdvance(ShownFieldText(text)) * 25.4 / device_->logicalDpiX();
}

void PagedPrintSurface::SetTextColour(ColourValue colour) { textColour_ = ToQColor(colour); }

void PagedPrintSurface::MoveTo(double x, double y) { current_ = {x, y}; }

void PagedPrintSurface::DrawText(const QString& text) {
  if (!Begin() || text.isEmpty()) return;
  painter_.setFont(font_);
  painter_.setPen(textColour_);
  painter_.setBackgroundMode(transparentText_ ? Qt::TransparentMode : Qt::OpaqueMode);
  const QFontMetricsF metrics(painter_.font(), device_.get());
  const QPointF cellTopLeft = ToDevice(current_.x(), current_.y());
  const QPointF baseline(cellTopLeft.x(), cellTopLeft.y() + metrics.ascent());
  if (textStretch_ == 1) {
    painter_.drawText(baseline, ShownFieldText(text));
    return;
  }
  painter_.save();
  painter_.translate(baseline);
  painter_.scale(textStretch_, 1);
  painter_.drawText(QPointF(0, 0), ShownFieldText(text));
  painter_.restore();
}

void PagedPrintSurface::SetTransparentText() { transparentText_ = true; }

void PagedPrintSurface::DrawPicture(const QImage& picture, double x, double y, double width, double height) {
  if (!Begin() || picture.isNull()) return;
  painter_.drawImage(QRectF(ToDevice(x, y), QSizeF(ToDevice(width), ToDevice(height))), picture);
}

void PagedPrintSurface::DrawLine(double x1, double y1, double x2, double y2, ColourValue colour) {
  if (!Begin()) return;
  painter_.setPen(QPen(ToQColor(colour), 0));
  painter_.drawLine(ToDevice(x1, y1), ToDevice(x2, y2));
  current_ = {x2, y2};
}

void PagedPrintSurface::LineTo(double x, double y, ColourValue colour) {
  DrawLine(current_.x(), current_.y(), x, y, colour);
}

void PagedPrintSurface::FillBox(double x1, double y1, double x2, double y2, ColourValue colour) {
  if (!Begin()) return;
  const QRectF box = QRectF(ToDevice(x1, y1), ToDevice(x2, y2)).normalized();
  painter_.fillRect(box, ToQColor(colour));
  painter_.setPen(QPen(ToQColor(colour), 0));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(box);
}

void PagedPrintSurface::NewPage() {
  if (!painter_.isActive() || !error_.isEmpty()) return;
  if (!device_->newPage()) Fail(QStringLiteral("印刷できませんでした"));
}

bool PagedPrintSurface::EndDocument() {
  if (!Begin()) return false;
  if (!painter_.end() || !FinishDocument()) Fail(QStringLiteral("印刷できませんでした"));
  transparentText_ = false;
  return error_.isEmpty();
}

// The painter must end for the device to be left whole, but the document it ends is never put in
// place: a PDF's new file and a printer's job file are dropped.
void PagedPrintSurface::AbortDocument() {
  aborted_ = true;
  if (painter_.isActive()) painter_.end();
}

}  // namespace ostrel
