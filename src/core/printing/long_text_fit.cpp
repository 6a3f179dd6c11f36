/*
 * Gives each field the horizontal space its text must fit in, then fits a text into that space. A
 * text is first squeezed sideways; past the least squeeze allowed, its size is shrunk as well.
 */
#include "printing/long_text_fit.h"

#include "printing/print_surface.h"

namespace ostrel {

std::optional<TextSpace> FieldSpace(FieldKind kind, double tagLeft, double scale) {
  constexpr double W = kTagInnerWidthMm;
  switch (kind) {
    case FieldKind::TopLine:
      // The top line has no space, so the PlaceFieldText here leaves it unfitted.
      return std::nullopt;
    case FieldKind::ProductName:
    case FieldKind::DetailLine1:
    case FieldKind::DetailLine2:
      return TextSpace{tagLeft, scale * W};
    case FieldKind::BottomLine:
      return TextSpace{tagLeft, scale * W / 2};
    case FieldKind::Price:
      return TextSpace{tagLeft + scale * W / 2, scale * W / 2};
  }
  return std::nullopt;
}

FittedText FitText(double left, double width, double points, TextSpace space) {
  if (width <= space.width) {
    const bool inside = left >= space.left && left + width <= space.left + space.width;
    // A text that fits keeps its place if it lies wholly inside the space; otherwise it is
    // centred. A width of 30 at left 0, in a space from 5 that is 40 wide, starts at 5 + 5 = 10.
    return {inside ? left : space.left + (space.width - width) / 2, points, 1};
  }
  const double share = space.width / width;
  if (share >= kMinTextStretch) return {space.left, points, share};
  // The size shrinks by whatever the least stretch cannot take up.
  return {space.left, points * share / kMinTextStretch, kMinTextStretch};
}

void PlaceFieldText(PrintSurface& surface, const QString& text, const FieldStyle& style, double points, double x,
                    double y, const std::optional<TextSpace>& space) {
  surface.SetFont(style.fontName, points, style.bold, style.italic, style.underline);
  surface.SetTextColour(style.foreColor);
  if (space && !text.isEmpty()) {
    const FittedText fitted = FitText(x, surface.TextWidth(text), points, *space);
    if (fitted.points != points) surface.SetFont(style.fontName, fitted.points, style.bold, style.italic, style.underline);
    if (fitted.stretch != 1) surface.SetTextStretch(fitted.stretch);
    x = fitted.left;
  }
  surface.MoveTo(x, y);
}

}  // namespace ostrel
