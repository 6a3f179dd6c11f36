#pragma once

#include "printing/print_surface.h"

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPointF>
#include <QPrinter>

#include <functional>

namespace ostrel {

// The print surface on a QPrinter: it prints to a printer, or writes the same page to a PDF
// file. The painter is left unscaled and every millimetre is turned into device pixels here,
// so that a font of N points prints N points high whatever the printer's resolution.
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
  explicit QPrinterPrintSurface(PageSizeResolver pageSizeFor);
  bool Begin();
  QPointF ToDevice(double x, double y) const;
  double ToDevice(double length) const;
  void Fail(const QString& why);

  QPrinter printer_{QPrinter::HighResolution};
  PageSizeResolver pageSizeFor_;
  QPainter painter_;
  QFont font_;
  QColor textColour_ = Qt::black;
  bool transparentText_ = false;
  QPointF current_;  // millimetres
  QString error_;
};

}  // namespace ostrel
