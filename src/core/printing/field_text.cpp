/*
 * Sets a field's font and colour and moves to its start, squeezing or shrinking a text that is too
 * wide for its space.
 */
#include "printing/field_text.h"

#include "printing/print_surface.h"

namespace ostrel {

void PlaceFieldText(PrintSurface& surface, const QString& text, const FieldStyle& style, double points, double x,
                    double y, const TextSpace& space) {
  surface.SetFont(style.fontName, points, style.bold, style.italic, style.underline);
  surface.SetTextColour(style.foreColor);
  if (!text.isEmpty()) {
    const FittedText fitted = FitText(x, surface.TextWidth(text), points, space);
    double stretch = fitted.stretch;
    // At a smaller size the stretch is worked out again from the text's measured width at that
    // size, instead of being taken from FitText.
    if (fitted.points != points) {
      surface.SetFont(style.fontName, fitted.points, style.bold, style.italic, style.underline);
      stretch = StretchToFill(surface.TextWidth(text), space);
    }
    if (stretch != 1) surface.SetTextStretch(stretch);
    x = fitted.left;
  }
  surface.MoveTo(x, y);
}

}  // namespace ostrel
