#pragma once

#include "document/tag_sheet.h"
#include "editing/text_fit.h"

namespace ostrel {

class PrintSurface;

// Sets the font and colour of a field's text at `points` and moves to where it starts, (x, y),
// a text that would run past `space` fitted into it (FitText) by the surface's own widths.
void PlaceFieldText(PrintSurface& surface, const QString& text, const FieldStyle& style, double points, double x,
                    double y, const TextSpace& space);

}  // namespace ostrel
