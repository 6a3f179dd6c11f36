#pragma once

#include "printing/print_surface.h"

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPointF>
#include <QPdfWriter>
#include <QPrinter>

#include <functional>

namespace ostrel {

// The print surface on a QPrinter, or on a QPdfWriter for the same page as a PDF file (which
// needs no printing service). The painter is left unscaled and every millimetre is turned into
// device pixels here, so that a font of N points prints N points high whatever the resolution.
class QPrinterPrintSurface : public PrintSurface {
 public:
  using PageSizeResolver = std::function<QPageSize(PaperCode)>;

  // Prints to the named printer.
  QPrinterPrintSurface(const QString& printerName, PageSizeResolver pageSizeFor);
  // Writes a PDF file.
  static std::unique_ptr<QPrinterPrintSurface> ForPdfFile(const QString& path, PageSizeResolver pageSizeFor);

  void SetPaper(PaperCode code) override;
  void SetOrientation(Orientation orientation) override;
  void SetUnitsMillimetres() override;
  double PageWidth() override;
  double PageHeight() override;
  void SetFont(const QString& name, double points, bool bold, bool italic, bool underline) override;
  void SetTextColour(ColourValue colour) override;
  void MoveTo(double x, double y) override;
  void DrawText(const QString& text) override;
  void SetTransparentText() override;
  void DrawPicture(const QImage& picture, double x, double y, double width, double height) override;
  void DrawLine(double x1, double y1, double x2, double y2, ColourValue colour) override;
  void LineTo(double x, double y, ColourValue colour) override;
  void FillBox(double x1, double y1, double x2, double y2, ColourValue colour) override;
  bool EndDocument() override;
  QString error() const override { return error_; }

 private:
  QPrinterPrintSurface(std::unique_ptr<QPrinter> printer, std::unique_ptr<QPdfWriter> pdf,
                       PageSizeResolver pageSizeFor);
  bool Begin();
  QPointF ToDevice(double x, double y) const;
  double ToDevice(double length) const;
  void Fail(const QString& why);

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPdfWriter> pdf_;
  QPagedPaintDevice& device_;
  PageSizeResolver pageSizeFor_;
  QPainter painter_;
  QFont font_;
  QColor textColour_ = Qt::black;
  bool transparentText_ = false;
  QPointF current_;  // millimetres
  QString error_;
};

}  // namespace ostrel
