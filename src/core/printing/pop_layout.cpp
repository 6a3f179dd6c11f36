#include "printing/field_text.h"
#include "printing/print_layouts.h"

#include "printing/print_surface.h"
#include "services/text_measure.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr double kPopAcross = 2.3;

void DrawPopText(const QString& text, const FieldStyle& style, double points, double x, double y,
                 PrintSurface& surface, const TextSpace& space) {
  PlaceFieldText(surface, text, style, points, x, y, space);
  surface.DrawText(text);
}

}  // namespace

bool PrintPop(const TagSheet& sheet, int tag, PrintKind kind, const TextMeasure& measure, PrintSurface& surface,
              double innerWidth) {
  DrawPopPage(sheet, tag, kind, measure, surface, innerWidth);
  return surface.EndDocument();
}

void DrawPopPage(const TagSheet& sheet, int tag, PrintKind kind, const TextMeasure& measure, PrintSurface& surface,
                 double innerWidth) {
  surface.SetPaper(kPaperA4);
  surface.SetOrientation(Orientation::Portrait);
  surface.SetUnitsMillimetres();
  const double fx = kPopAcross;
  const double fy = kind == PrintKind::PopA4 ? 5.5 : 2.6;
  const Tag& cell = sheet.tags[tag];

  if (sheet.headerPictureName != kNothing) {
    const double width = surface.PageWidth();
    surface.DrawPicture(sheet.headerPicture, 0, 0, width, kHeaderStripHeightMm * width / kHeaderStripWidthMm);
  }
  for (const FieldKind field : {FieldKind::TopLine, FieldKind::ProductName, FieldKind::DetailLine1,
                                FieldKind::DetailLine2}) {
    const FieldStyle& style = sheet.style(field);
    DrawPopText(cell.text(field), style, fx * style.size, fx * cell.left(field), fy * DesignOf(field).top, surface,
                FieldSpace(field, 0, fx));
  }

  // The bottom line starts where the first line does.
  const FieldStyle& bottom = sheet.style(FieldKind::BottomLine);
  DrawPopText(cell.text(FieldKind::BottomLine), bottom, fx * bottom.size, fx * cell.left(FieldKind::TopLine),
              fy * DesignOf(FieldKind::BottomLine).top, surface,
              FieldSpace(FieldKind::BottomLine, 0, fx));

  // The price fills half the enlarged tag, centred between the bottom line's end and the tag's
  // right inner edge. An empty price has no width to size it by and prints nothing.
  const QString& priceText = cell.text(FieldKind::Price);
  const FieldStyle& price = sheet.style(FieldKind::Price);
  const double w5 = cell.text(FieldKind::BottomLine).isEmpty()
                        ? 0.0
                        : measure.TextSizeMm(cell.text(FieldKind::BottomLine), bottom).width();
  const double w6 = priceText.isEmpty() ? 0.0 : measure.TextSizeMm(priceText, price).width();
  if (w6 > 0) {
    const double half = innerWidth / 2;
    // Fitted, the bottom line ends by the tag's middle at the latest, and the price is fitted
    // between where it starts and the tag's right inner edge.
    const double a = std::min(cell.left(FieldKind::TopLine) + w5, half);
    const double left = a + (half - a) / 2;
    DrawPopText(priceText, price, fx * price.size * half / w6, fx * left, fy * DesignOf(FieldKind::Price).top, surface,
                TextSpace{fx * left, fx * (innerWidth - left)});
  }
}

}  // namespace ostrel
