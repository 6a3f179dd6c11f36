#include "printing/painter_print_surface.h"

#include "document/colour.h"

#include <QFontMetricsF>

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

}  // namespace

PainterPrintSurface::PainterPrintSurface(PaperResolver paperFor) : paperFor_(std::move(paperFor)) {}

void PainterPrintSurface::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
}

// A device takes no new page setup while a document is under way: a later page's setup is the
// first page's.
void PainterPrintSurface::SetPaper(PaperCode code) {
  if (painter_.isActive()) return;
  paper_ = paperFor_ ? paperFor_(code) : PrintPaper();
  if (!paper_.pageSize.isValid() || !SetDevicePageSize(paper_.pageSize)) {
    Fail(QStringLiteral("プリンタがこの用紙に対応していません"));
  }
}

void PainterPrintSurface::SetOrientation(Orientation orientation) {
  if (painter_.isActive()) return;
  const auto qtOrientation = orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (!SetDeviceOrientation(qtOrientation)) Fail(QStringLiteral("プリンタがこの用紙の向きに対応していません"));
}

void PainterPrintSurface::SetUnitsMillimetres() {
  // Positions are always millimetres here, turned into device pixels as they are drawn, from the
  // corner of the printable area: the driver's own margins for this paper, laid the way the
  // printer lays the page on it. Without the paper's own margins, the device's minimum margins
  // for the page size stand in (right for an upright page).
  if (painter_.isActive()) return;
  QPageLayout layout = DevicePageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const Orientation orientation =
      layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
  printable_ = paper_.uprightMargins
                   ? MarginsOnPage(*paper_.uprightMargins, orientation, paper_.landscapeClockwise)
                   : layout.minimumMargins();
  SetDeviceFullPage();
}

double PainterPrintSurface::PageWidth() {
  return (DevicePageLayout().fullRect(QPageLayout::Millimeter) - printable_).width();
}

double PainterPrintSurface::PageHeight() {
  return (DevicePageLayout().fullRect(QPageLayout::Millimeter) - printable_).height();
}

QPointF PainterPrintSurface::ToDevice(double x, double y) {
  return {ToDevice(x + printable_.left()), ToDevice(y + printable_.top())};
}

double PainterPrintSurface::ToDevice(double length) { return length * PaintDevice()->logicalDpiX() / 25.4; }

bool PainterPrintSurface::BeginPainter() {
  if (!painter_.begin(PaintDevice())) return false;
  painter_.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
  painter_.setBackground(Qt::white);
  return true;
}

bool PainterPrintSurface::Begin() {
  if (painter_.isActive()) return true;
  if (!error_.isEmpty() || aborted_ || !StartDocument()) return false;
  if (!BeginPainter()) {
    Fail(QStringLiteral("印刷を開始できませんでした"));
    return false;
  }
  return true;
}

void PainterPrintSurface::SetFont(const QString& name, double points, bool bold, bool italic, bool underline) {
  font_ = QFont(name);
  // Set glyph after glyph at their advances, without kerning, as the tags on screen are.
  font_.setStyleStrategy(QFont::PreferNoShaping);
  // Unhinted, so that the advances are the font's own.
  font_.setHintingPreference(QFont::PreferNoHinting);
  if (points > 0) font_.setPointSizeF(points);
  font_.setBold(bold);
  font_.setItalic(italic);
  font_.setUnderline(underline);
  textStretch_ = 1;
}

void PainterPrintSurface::SetTextStretch(double share) { textStretch_ = share; }

double PainterPrintSurface::TextWidth(const QString& text) {
  QPaintDevice* device = MeasuringDevice();
  return QFontMetricsF(font_, device).horizontalAdvance(ShownFieldText(text)) * 25.4 / device->logicalDpiX();
}

void PainterPrintSurface::SetTextColour(ColourValue colour) { textColour_ = ToQColor(colour); }

void PainterPrintSurface::MoveTo(double x, double y) { current_ = {x, y}; }

void PainterPrintSurface::DrawText(const QString& text) {
  if (!Begin() || text.isEmpty()) return;
  painter_.setFont(font_);
  painter_.setPen(textColour_);
  painter_.setBackgroundMode(transparentText_ ? Qt::TransparentMode : Qt::OpaqueMode);
  const QFontMetricsF metrics(painter_.font(), PaintDevice());
  const QPointF cellTopLeft = ToDevice(current_.x(), current_.y());
  PaintText(QPointF(cellTopLeft.x(), cellTopLeft.y() + metrics.ascent()), ShownFieldText(text), textStretch_);
}

void PainterPrintSurface::PaintText(QPointF baseline, const QString& shown, double across) {
  if (across == 1) {
    painter_.drawText(baseline, shown);
    return;
  }
  painter_.save();
  painter_.translate(baseline);
  painter_.scale(across, 1);
  painter_.drawText(QPointF(0, 0), shown);
  painter_.restore();
}

void PainterPrintSurface::SetTransparentText() { transparentText_ = true; }

void PainterPrintSurface::DrawPicture(const QImage& picture, double x, double y, double width, double height) {
  if (!Begin() || picture.isNull()) return;
  painter_.drawImage(QRectF(ToDevice(x, y), QSizeF(ToDevice(width), ToDevice(height))), picture);
}

void PainterPrintSurface::DrawLine(double x1, double y1, double x2, double y2, ColourValue colour) {
  if (!Begin()) return;
  painter_.setPen(QPen(ToQColor(colour), 0));
  painter_.drawLine(ToDevice(x1, y1), ToDevice(x2, y2));
  current_ = {x2, y2};
}

void PainterPrintSurface::LineTo(double x, double y, ColourValue colour) {
  DrawLine(current_.x(), current_.y(), x, y, colour);
}

void PainterPrintSurface::FillBox(double x1, double y1, double x2, double y2, ColourValue colour) {
  if (!Begin()) return;
  const QRectF box = QRectF(ToDevice(x1, y1), ToDevice(x2, y2)).normalized();
  painter_.fillRect(box, ToQColor(colour));
  painter_.setPen(QPen(ToQColor(colour), 0));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(box);
}

void PainterPrintSurface::NewPage() {
  if (!painter_.isActive() || !error_.isEmpty()) return;
  if (!NextPage()) Fail(QStringLiteral("印刷できませんでした"));
}

bool PainterPrintSurface::EndDocument() {
  if (!Begin()) return false;
  if (!painter_.end() || !FinishDocument()) Fail(QStringLiteral("印刷できませんでした"));
  transparentText_ = false;
  return error_.isEmpty();
}

// The painter must end for the device to be left whole, but the document it ends is never put in
// place: a PDF's new file and a printer's job file are dropped.
void PainterPrintSurface::AbortDocument() {
  aborted_ = true;
  if (painter_.isActive()) painter_.end();
}

}  // namespace ostrel
