/*
 * Works out the span each field's text may use on a tag, then fits a measured text into that span
 * by keeping it, re-centring it, condensing it or shrinking it.
 */
#include "editing/text_fit.h"

namespace ostrel {

TextSpace FieldSpace(FieldKind kind, double tagLeft, double scale) {
  constexpr double W = kTagInnerWidthMm;
  switch (kind) {
    case FieldKind::TopLine: {
      // The top line stays at its place: only its end is kept inside the tag.
      const double left = DesignOf(FieldKind::TopLine).designLeft;
      return {tagLeft + scale * left, scale * (W - left)};
    }
    case FieldKind::ProductName:
    case FieldKind::DetailLine1:
    case FieldKind::DetailLine2:
      return {tagLeft, scale * W};
    case FieldKind::BottomLine:
      return {tagLeft, scale * W / 2};
    case FieldKind::Price:
      return {tagLeft + scale * W / 2, scale * W / 2};
  }
  return {tagLeft, scale * W};
}

FittedText FitText(double left, double width, double points, TextSpace space) {
  if (width <= space.width) {
    const bool inside = left >= space.left && left + width <= space.left + space.width;
    return {inside ? left : space.left + (space.width - width) / 2, points, 1};
  }
  const double share = space.width / width;
  // Example: a text 100 mm wide in a 50 mm space has a share of 0.5, which is below 0.6. It is
  // drawn at 0.5 / 0.6 ≈ 83% of its points, about 83 mm wide, then condensed by 0.6 to 50 mm.
  if (share >= kMinTextStretch) return {space.left, points, share};
  return {space.left, points * share / kMinTextStretch, kMinTextStretch};
}

double StretchToFill(double widthAtFittedSize, TextSpace space) {
  if (widthAtFittedSize <= space.width) return 1;
  return space.width / widthAtFittedSize;
}

}  // namespace ostrel
