#pragma once

#include "document/tag_sheet.h"
#include "printing/print_settings.h"
#include "printing/print_surface.h"

namespace ostrel {

class PrintSurface;
class TextMeasure;

// The three layouts. Each sets up the page, draws through the surface and ends the document,
// and says whether the printing service took it; the printer and the selection afterwards are
// the caller's. Each Draw…Page draws the same page and leaves the document open, for a document
// of many pages. In every layout a text wider than its space on the tag (FieldSpace, enlarged or
// reduced with the tag) is fitted into it (FitText), as the tags on screen show it.

// All ten tags on one A4 page in portrait, at their size on screen, over one box in the
// background colour; frames when asked for. A tag with no text gets no header strip.
bool PrintSheet(const TagSheet& sheet, const PrintOptions& options, PrintSurface& surface);
void DrawSheetPage(const TagSheet& sheet, const PrintOptions& options, PrintSurface& surface);

// One tag as an A4 poster: stretched 2.3 times across and 2.6 (A5 half) or 5.5 (whole A4) times
// down; the price sized to half the enlarged tag's width. `innerWidth` is the width the tag's
// texts are centred in; `measure` gives the on-screen widths of the bottom line and the price.
// The price is fitted between where it starts and the tag's right inner edge.
bool PrintPop(const TagSheet& sheet, int tag, PrintKind kind, const TextMeasure& measure, PrintSurface& surface,
              double innerWidth = kTagInnerWidthMm);
void DrawPopPage(const TagSheet& sheet, int tag, PrintKind kind, const TextMeasure& measure, PrintSurface& surface,
                 double innerWidth = kTagInnerWidthMm);

// One tag on card stock in landscape, at 0.9 of its size, shifted by the margins.
bool PrintCard(const TagSheet& sheet, int tag, PaperCode cardPaperCode, const PrintOptions& options,
               PrintSurface& surface);
void DrawCardPage(const TagSheet& sheet, int tag, PaperCode cardPaperCode, const PrintOptions& options,
                  PrintSurface& surface);

// The layout of a print kind, for the given tag (POP and card) and card paper (card).
bool PrintLayout(PrintKind kind, const TagSheet& sheet, int tag, PaperCode cardPaperCode, const PrintOptions& options,
                 const TextMeasure& measure, PrintSurface& surface);
void DrawLayoutPage(PrintKind kind, const TagSheet& sheet, int tag, PaperCode cardPaperCode,
                    const PrintOptions& options, const TextMeasure& measure, PrintSurface& surface);

}  // namespace ostrel
