#pragma once

#include "document/tag_sheet.h"

#include <optional>

namespace ostrel {

// A long text is condensed down to this share of its width before it is also made smaller.
inline constexpr double kMinTextStretch = 0.6;

// Where a text may run: from `left`, `width` millimetres across.
struct TextSpace {
  double left = 0;
  double width = 0;
};

// The space of a field's text across a tag whose left edge lies at `tagLeft`, the tag drawn
// `scale` times its size: the product name and the detail lines the inner width, the top line
// from where it stands to the inner width's end, the bottom line its left half, the price its
// right half.
TextSpace FieldSpace(FieldKind kind, double tagLeft = 0, double scale = 1);

struct FittedText {
  double left = 0;
  double points = 0;
  double stretch = 1;

  bool operator==(const FittedText&) const = default;
};

// Where and how a text `width` millimetres wide at `points`, placed at `left`, is drawn so that
// it stays inside `space`: as it is when it does; re-centred when it is narrow enough but placed
// past an edge; else condensed across to fill the space, down to kMinTextStretch of its width,
// and below that also smaller. A fitted text fills its space, so it stands centred in it. The
// same rule on screen, in the preview and on paper; the texts and their places in the sheet stay
// as they are.
FittedText FitText(double left, double width, double points, TextSpace space);

// The stretch of a text fitted smaller, from its width at the smaller size: a font is not always
// narrower in exact proportion to its size (on screen its letters keep whole pixels), and the
// text must still fill its space.
double StretchToFill(double widthAtFittedSize, TextSpace space);

}  // namespace ostrel
