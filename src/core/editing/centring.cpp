/*
 * Sets each field's left offset so its text, measured in its row's style, stands centred in its
 * span of the inner width; an empty text counts as zero wide and sits at the span's middle.
 */
#include "editing/centring.h"

#include "services/text_measure.h"

namespace ostrel {

void CenterTagFields(TagSheet& sheet, int tag, const TextMeasure& measure) {
  Tag& cell = sheet.tags[tag];
  const auto width = [&](FieldKind kind) {
    const QString& text = cell.text(kind);
    return text.isEmpty() ? 0.0 : measure.TextSizeMm(text, sheet.style(kind)).width();
  };
  constexpr double W = kTagInnerWidthMm;
  cell.left(FieldKind::ProductName) = (W - width(FieldKind::ProductName)) / 2;
  cell.left(FieldKind::DetailLine1) = (W - width(FieldKind::DetailLine1)) / 2;
  cell.left(FieldKind::DetailLine2) = (W - width(FieldKind::DetailLine2)) / 2;
  cell.left(FieldKind::BottomLine) = (W / 2 - width(FieldKind::BottomLine)) / 2;
  // If W were 80, a 20 mm price would go to (40 - 20) / 2 + 40 = 50, centred in the right half.
  cell.left(FieldKind::Price) = (W / 2 - width(FieldKind::Price)) / 2 + W / 2;
}

}  // namespace ostrel
