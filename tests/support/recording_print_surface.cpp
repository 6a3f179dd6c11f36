/*
 * Implements a print surface that draws nothing: each setup or drawing call becomes a PrintCall
 * appended to `calls` through Record, its numbers in argument order and any text alongside. Only
 * SetOrientation and SetFont also keep state, which PageWidth, PageHeight and TextWidth read back,
 * so those answers depend on the calls made before them. Lines and CallsNamed hand the record to
 * tests in call order for comparison.
 */
#include "support/recording_print_surface.h"

namespace ostrel::testing {

QString PrintCall::ToString() const {
  QStringList parts;
  // Ten significant digits in 'g' form, so 1.5 prints as "1.5" and 2 as "2", with no trailing
  // zeros to compare.
  for (const double number : numbers) parts << QString::number(number, 'g', 10);
  // Only a null text is left out; an empty but non-null text still shows as a quoted empty pair.
  if (!text.isNull()) parts << u'"' + text + u'"';
  return operation + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

void RecordingPrintSurface::Record(QString operation, std::vector<double> numbers, QString text) {
  calls.push_back(PrintCall{std::move(operation), std::move(numbers), std::move(text)});
}

void RecordingPrintSurface::SetPaper(PaperCode code) { Record(QStringLiteral("SetPaper"), {double(code)}); }

void RecordingPrintSurface::SetOrientation(Orientation orientation) {
  orientation_ = orientation;
  Record(QStringLiteral("SetOrientation"), {double(static_cast<int>(orientation))});
}

void RecordingPrintSurface::SetUnitsMillimetres() { Record(QStringLiteral("SetUnitsMillimetres"), {}); }

double RecordingPrintSurface::PageWidth() {
  // Landscape swaps the two sides: with the A4 defaults it gives a width of 297 and a height of
  // 210.
  return orientation_ == Orientation::Portrait ? portraitWidth : portraitHeight;
}

double RecordingPrintSurface::PageHeight() {
  return orientation_ == Orientation::Portrait ? portraitHeight : portraitWidth;
}

void RecordingPrintSurface::SetFont(const QString& name, double points, bool bold, bool italic, bool underline) {
  points_ = points;
  Record(QStringLiteral("SetFont"), {points, double(bold), double(italic), double(underline)}, name);
}

void RecordingPrintSurface::SetTextStretch(double share) { Record(QStringLiteral("SetTextStretch"), {share}); }

// Points to millimetres at 72 per inch: 4 characters at 10 points with emShare 1 give 4 × 10 ×
// 25.4 / 72 ≈ 14.11. Before any SetFont, points_ is 0 and every width is 0.
double RecordingPrintSurface::TextWidth(const QString& text) { return text.size() * emShare * points_ * 25.4 / 72; }

void RecordingPrintSurface::SetTextColour(ColourValue colour) {
  Record(QStringLiteral("SetTextColour"), {double(colour)});
}

void RecordingPrintSurface::MoveTo(double x, double y) { Record(QStringLiteral("MoveTo"), {x, y}); }

void RecordingPrintSurface::DrawText(const QString& text) { Record(QStringLiteral("DrawText"), {}, text); }

void RecordingPrintSurface::SetTransparentText() { Record(QStringLiteral("SetTransparentText"), {}); }

void RecordingPrintSurface::DrawPicture(const QImage& picture, double x, double y, double width, double height) {
  Record(QStringLiteral("DrawPicture"), {x, y, width, height},
         QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
}

void RecordingPrintSurface::DrawLine(double x1, double y1, double x2, double y2, ColourValue colour) {
  Record(QStringLiteral("DrawLine"), {x1, y1, x2, y2, double(colour)});
}

void RecordingPrintSurface::LineTo(double x, double y, ColourValue colour) {
  Record(QStringLiteral("LineTo"), {x, y, double(colour)});
}

void RecordingPrintSurface::FillBox(double x1, double y1, double x2, double y2, ColourValue colour) {
  Record(QStringLiteral("FillBox"), {x1, y1, x2, y2, double(colour)});
}

void RecordingPrintSurface::NewPage() { Record(QStringLiteral("NewPage"), {}); }

void RecordingPrintSurface::AbortDocument() { Record(QStringLiteral("AbortDocument"), {}); }

bool RecordingPrintSurface::EndDocument() {
  Record(QStringLiteral("EndDocument"), {});
  // The call is recorded even when the test makes it fail.
  return !endFails;
}

QStringList RecordingPrintSurface::Lines() const {
  QStringList lines;
  for (const PrintCall& call : calls) lines << call.ToString();
  return lines;
}

// Copies of the matching calls in recorded order; empty when none match.
std::vector<PrintCall> RecordingPrintSurface::CallsNamed(const QString& operation) const {
  std::vector<PrintCall> found;
  for (const PrintCall& call : calls)
    if (call.operation == operation) found.push_back(call);
  return found;
}

}  // namespace ostrel::testing
