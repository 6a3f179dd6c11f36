/*
 * Draws one tag as a card on landscape paper, its lengths shrunk by kCardScale, and routes each
 * print kind to the page that kind draws. The Draw functions set up and draw a page but leave the
 * document open, so a preview can draw the same page on its own surface. The Print functions also
 * end the document and return whether it was printed.
 */
#include "printing/field_text.h"
#include "printing/print_layouts.h"
#include "printing/print_surface.h"

namespace ostrel {
namespace {

constexpr double kCardScale = 0.9;

}  // namespace

bool PrintCard(const TagSheet& sheet, int tag, PaperCode cardPaperCode, const PrintOptions& options,
               PrintSurface& surface) {
  DrawCardPage(sheet, tag, cardPaperCode, options, surface);
  return surface.EndDocument();
}

void DrawCardPage(const TagSheet& sheet, int tag, PaperCode cardPaperCode, const PrintOptions& options,
                  PrintSurface& surface) {
  // Paper, orientation and units must come before any drawing, because the first draw begins the
  // document and after that a painter surface takes no new page setup.
  surface.SetPaper(cardPaperCode);
  surface.SetOrientation(Orientation::Landscape);
  surface.SetUnitsMillimetres();
  const double left = options.margins.left;
  const double top = options.margins.top;
  const double s = kCardScale;

  // The background runs 2 mm past each edge of the printable area before scaling. With a left
  // margin of 10 mm, it starts at 0.9 × 8 = 7.2 mm.
  surface.FillBox(s * (left - 2), s * (top - 2), s * (left + surface.PageWidth() + 2),
                  s * (top + surface.PageHeight() + 2), options.background);
  // The strip's corner is the margins themselves, not scaled like everything else.
  if (sheet.headerPictureName != kNothing) {
    surface.DrawPicture(sheet.headerPicture, left, top, s * kHeaderStripWidthMm, s * kHeaderStripHeightMm);
  }
  if (options.frames) {
    surface.DrawLine(s * left, s * top, s * (left + kTagWidthMm), s * top, kBlack);
    // Each LineTo runs on from where the previous line ended, so these three calls close the tag's
    // frame.
    surface.LineTo(s * (left + kTagWidthMm), s * (top + kTagHeightMm), kBlack);
    surface.LineTo(s * left, s * (top + kTagHeightMm), kBlack);
    surface.LineTo(s * left, s * top, kBlack);
  }
  const Tag& cell = sheet.tags[tag];
  for (const FieldKind kind : kAllFieldKinds) {
    const FieldStyle& style = sheet.style(kind);
    PlaceFieldText(surface, cell.text(kind), style, s * style.size, s * (cell.left(kind) + left),
                   s * (DesignOf(kind).top + top), FieldSpace(kind, s * left, s));
    // Set before each text is drawn, so no opaque background box covers the fill behind the
    // fields.
    surface.SetTransparentText();
    surface.DrawText(cell.text(kind));
  }
}

bool PrintLayout(PrintKind kind, const TagSheet& sheet, int tag, PaperCode cardPaperCode, const PrintOptions& options,
                 const TextMeasure& measure, PrintSurface& surface) {
  DrawLayoutPage(kind, sheet, tag, cardPaperCode, options, measure, surface);
  return surface.EndDocument();
}

void DrawLayoutPage(PrintKind kind, const TagSheet& sheet, int tag, PaperCode cardPaperCode,
                    const PrintOptions& options, const TextMeasure& measure, PrintSurface& surface) {
  switch (kind) {
    case PrintKind::Sheet:
      return DrawSheetPage(sheet, options, surface);
    case PrintKind::PopA5:
    case PrintKind::PopA4:
      return DrawPopPage(sheet, tag, kind, measure, surface);
    case PrintKind::Card:
      return DrawCardPage(sheet, tag, cardPaperCode, options, surface);
  }
}

}  // namespace ostrel
