#pragma once

#include "printing/print_surface.h"

#include <QStringList>

#include <vector>

namespace ostrel::testing {

// One call on the print surface: its name, its numbers in argument order, and its text (the
// drawn text, the font name, or the picture's size as "WxH").
struct PrintCall {
  QString operation;
  std::vector<double> numbers;
  QString text;

  // "DrawText(1.5, 2)" style, with the text quoted when there is one: compact to compare.
  QString ToString() const;
  bool operator==(const PrintCall&) const = default;
};

// Records every call of a layout, with the current position at each drawn text, and answers the
// page size from the paper and orientation set.
class RecordingPrintSurface : public PrintSurface {
 public:
  void SetPaper(PaperCode code) override;
  void SetOrientation(Orientation orientation) override;
  void SetUnitsMillimetres() override;
  double PageWidth() override;
  double PageHeight() override;
  void SetFont(const QString& name, double points, bool bold, bool italic, bool underline) override;
  void SetTextStretch(double share) override;
  // Each character `emShare` of an em of the font set: a full em, as the wide characters of a
  // Japanese font are, unless a test gives its texts other widths.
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
  QString error() const override { return endFails ? QStringLiteral("refused by the test") : QString(); }

  // The printable area for each orientation, in millimetres (A4 by default).
  double portraitWidth = 210;
  double portraitHeight = 297;
  bool endFails = false;
  double emShare = 1;

  std::vector<PrintCall> calls;
  QStringList Lines() const;  // every call as ToString()
  std::vector<PrintCall> CallsNamed(const QString& operation) const;

 private:
  void Record(QString operation, std::vector<double> numbers, QString text = {});
  Orientation orientation_ = Orientation::Portrait;
  double points_ = 0;
};

}  // namespace ostrel::testing
