/*
 * Draws a whole sheet of tags on one portrait A4 page measured in millimetres. It lays a
 * background box two tag widths by five tag heights, then gives each tag an optional header
 * picture, an optional frame and every field's text. PrintSheet draws that page, then returns
 * whether the surface could end the document.
 */
#include "printing/field_text.h"
#include "printing/print_layouts.h"
#include "printing/print_surface.h"

#include <algorithm>

namespace ostrel {
namespace {

// Tag i's corner on paper.
QPointF SheetTagCorner(int tag, const Margins& margins) {
  return {margins.left + TagColumn(tag) * kTagWidthMm, margins.top + TagRow(tag) * kTagHeightMm + 0.1};
}

// A tag whose texts are all empty counts as blank.
bool HasText(const Tag& tag) {
  return std::any_of(tag.texts.begin(), tag.texts.end(), [](const QString& text) { return !text.isEmpty(); });
}

void PrintSheetField(const TagSheet& sheet, int tag, FieldKind kind, QPointF corner, PrintSurface& surface) {
  const FieldStyle& style = sheet.style(kind);
  PlaceFieldText(surface, sheet.tags[tag].text(kind), style, style.size, corner.x() + sheet.tags[tag].left(kind),
                 corner.y() + DesignOf(kind).top, FieldSpace(kind, corner.x()));
  // Transparent text lets the background fill and the header picture show between the letters.
  surface.SetTransparentText();
  surface.DrawText(sheet.tags[tag].text(kind));
}

}  // namespace

bool PrintSheet(const TagSheet& sheet, const PrintOptions& options, PrintSurface& surface) {
  DrawSheetPage(sheet, options, surface);
  return surface.EndDocument();
}

void DrawSheetPage(const TagSheet& sheet, const PrintOptions& options, PrintSurface& surface) {
  surface.SetPaper(kPaperA4);
  surface.SetOrientation(Orientation::Portrait);
  surface.SetUnitsMillimetres();
  const Margins& m = options.margins;
  constexpr double sheetWidth = 2 * kTagWidthMm + 0.1;
  constexpr double sheetHeight = 5 * kTagHeightMm + 0.1;
  // The background reaches 2 mm past the grid on every side; with a left margin of 10 it starts at
  // x = 8.
  surface.FillBox(m.left - 2, m.top - 2, m.left + sheetWidth + 2, m.top + sheetHeight + 2, options.background);
  for (int tag = 0; tag < kTagCount; ++tag) {
    const QPointF corner = SheetTagCorner(tag, m);
    const double x = corner.x();
    const double y = corner.y();
    // A header picture goes only on tags with some text, and only when a picture is chosen, so
    // blank tags stay bare.
    if (sheet.headerPictureName != kNothing && HasText(sheet.tags[tag])) {
      surface.DrawPicture(sheet.headerPicture, x, y, kHeaderStripWidthMm, kHeaderStripHeightMm);
    }
    if (options.frames) {
      // The frame is four lines running clockwise from the top-left corner, each LineTo continuing
      // from the previous end.
      surface.DrawLine(x, y, x + kTagWidthMm, y, kBlack);
      surface.LineTo(x + kTagWidthMm, y + kTagHeightMm, kBlack);
      surface.LineTo(x, y + kTagHeightMm, kBlack);
      surface.LineTo(x, y, kBlack);
    }
    // Every field kind is drawn for every tag, including blank ones.
    for (const FieldKind kind : kAllFieldKinds) PrintSheetField(sheet, tag, kind, corner, surface);
  }
}

}  // namespace ostrel
