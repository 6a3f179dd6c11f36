#pragma once

#include "printing/print_surface.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointF>

#include <functional>
#include <optional>

namespace ostrel {

// A paper as the printer prints on it: the page size, and the strips along the paper's edges
// that the printer cannot print on.
struct PrintPaper {
  // A page size alone leaves the strips to what Qt knows of the printer.
  PrintPaper(QPageSize size = QPageSize()) : pageSize(std::move(size)) {}

  QPageSize pageSize;
  // Millimetres, as the paper stands upright.
  std::optional<QMarginsF> uprightMargins;
  // How the printer lays a landscape page on the upright paper: turned a quarter anticlockwise,
  // its top along the paper's left edge (a driver's "Plus90"), or clockwise, its top along the
  // paper's right edge ("Minus90").
  bool landscapeClockwise = false;
};

// The paper of a paper code, as the printer or file printed on has it.
using PaperResolver = std::function<PrintPaper(PaperCode)>;

// The print surface drawn with a QPainter: on a printer, into a PDF file or onto images, all
// through the same drawing, so that what one shows the others print. The painter is left
// unscaled and every millimetre is turned into device pixels here, so that a font of N points
// prints N points high whatever the resolution. The device underneath is the subclass's.
class PainterPrintSurface : public PrintSurface {
 public:
  void SetPaper(PaperCode code) override;
  void SetOrientation(Orientation orientation) override;
  void SetUnitsMillimetres() override;
  double PageWidth() override;
  double PageHeight() override;
  void SetFont(const QString& name, double points, bool bold, bool italic, bool underline) override;
  void SetTextStretch(double share) override;
  double TextWidth(const QString& text) override;
  void SetTextColour(ColourValue colour) override;
  void MoveTo(double x, double y) override;
  void DrawText(const QString& text) override;
  void SetTransparentText() override;
  void DrawPicture(const QImage& picture, double x, double y, double width, double height) override;
  void DrawLine(double x1, double y1, double x2, double y2, ColourValue colour) override;
  void LineTo(double x, double y, ColourValue colour) override;
  void FillBox(double x1, double y1, double x2, double y2, ColourValue colour) override;
  void NewPage() override;
  bool EndDocument() override;
  void AbortDocument() override;
  QString error() const override { return error_; }

 protected:
  explicit PainterPrintSurface(PaperResolver paperFor);

  // The device's page setup: false when it refuses the size or the orientation.
  virtual bool SetDevicePageSize(const QPageSize& size) = 0;
  virtual bool SetDeviceOrientation(QPageLayout::Orientation orientation) = 0;
  // The device's page, with the margins it knows for it.
  virtual QPageLayout DevicePageLayout() const = 0;
  // From here on the device's page is painted whole, from its corner.
  virtual void SetDeviceFullPage() {}
  // The device painted on, once the document has started.
  virtual QPaintDevice* PaintDevice() = 0;
  // The device texts are measured on.
  virtual QPaintDevice* MeasuringDevice() { return PaintDevice(); }
  // Draws a text in the painter's font and pen from its baseline's start, `across` times its
  // width.
  virtual void PaintText(QPointF baseline, const QString& shown, double across);
  // Called before the first drawing: makes the device ready, false (with the reason failed)
  // when it cannot be.
  virtual bool StartDocument() { return true; }
  // Called with the painter active: ends the page and begins the next one, false when the
  // device cannot.
  virtual bool NextPage() = 0;
  // Called once the painter has ended the document: puts it where it goes, false when the
  // device failed it.
  virtual bool FinishDocument() = 0;

  void Fail(const QString& why);
  QPainter& Painter() { return painter_; }
  // Begins painting on PaintDevice(), as every page is painted.
  bool BeginPainter();

 private:
  bool Begin();
  QPointF ToDevice(double x, double y);
  double ToDevice(double length);

  PaperResolver paperFor_;
  PrintPaper paper_;
  // The page is painted whole, from its corner; positions count from the printable area's
  // corner, these margins (millimetres) into the page.
  QMarginsF printable_;
  QPainter painter_;
  QFont font_;
  QColor textColour_ = Qt::black;
  double textStretch_ = 1;
  bool transparentText_ = false;
  bool aborted_ = false;
  QPointF current_;  // millimetres
  QString error_;
};

}  // namespace ostrel
