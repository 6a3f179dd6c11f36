/*
 * Maps a point on a tag to the header strip, to the frontmost field whose measured text box holds
 * it, or else to the background.
 */
#include "editing/field_hit_test.h"

#include "services/text_measure.h"

#include <QRectF>

namespace ostrel {

TagHit HitTestTag(const TagSheet& sheet, int tag, QPointF pointMm, const TextMeasure& measure) {
  if (QRectF(0, 0, kHeaderStripWidthMm, kHeaderStripHeightMm).contains(pointMm)) return {TagPart::HeaderStrip};
  const Tag& cell = sheet.tags[tag];
  // Walked from the last field back, so where two text boxes overlap the later field wins; the
  // header strip, tested first, lies in front of all.
  for (auto kind = kAllFieldKinds.rbegin(); kind != kAllFieldKinds.rend(); ++kind) {
    const QString& text = cell.text(*kind);
    if (text.isEmpty()) continue;
    const QSizeF size = measure.TextSizeMm(text, sheet.style(*kind));
    if (QRectF(QPointF(cell.left(*kind), DesignOf(*kind).top), size).contains(pointMm)) return {TagPart::Field, *kind};
  }
  return {TagPart::Background, FieldKind::TopLine};
}

}  // namespace ostrel
