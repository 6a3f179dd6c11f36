#pragma once

#include "printing/print_surface.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QPagedPaintDevice>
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

// The print surface on a paged device: a printer (in the printing module), or a QPdfWriter for
// the same page as a PDF file, which needs no printing service and nothing beyond Qt Gui. The
// painter is left unscaled and every millimetre is turned into device pixels here, so that a font
// of N points prints N points high whatever the resolution.
class PagedPrintSurface : public PrintSurface {
 public:
  using PaperResolver = std::function<PrintPaper(PaperCode)>;

  // Writes a PDF file, whole or not at all: the pages go into a new file beside it as they are
  // drawn, which replaces the file once the document is ended, as the program replaces every
  // file, so that a full disk is reported, and a folder or FIFO of that name is never written
  // into or waited on. An abandoned document leaves the old file as it was.
  static std::unique_ptr<PagedPrintSurface> ForPdfFile(const QString& path, PaperResolver paperFor);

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
  PagedPrintSurface(std::unique_ptr<QPagedPaintDevice> device, PaperResolver paperFor);
  // Called before the first drawing: makes the device ready, false (with the reason failed)
  // when it cannot be.
  virtual bool StartDocument() { return true; }
  // Called once the painter has ended the document: puts it where it goes, false when the
  // device failed it.
  virtual bool FinishDocument() = 0;
  void Fail(const QString& why);
  QPagedPaintDevice& Device() { return *device_; }

 private:
  bool Begin();
  QPointF ToDevice(double x, double y) const;
  double ToDevice(double length) const;

  std::unique_ptr<QPagedPaintDevice> device_;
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
