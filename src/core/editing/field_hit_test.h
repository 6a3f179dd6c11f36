#pragma once

#include "document/tag_sheet.h"

#include <QPointF>

#include <optional>

namespace ostrel {

class TextMeasure;

// What a click at a point of a tag (millimetres inside its border) lands on.
enum class TagPart { HeaderStrip, Field, Background };

struct TagHit {
  TagPart part;
  FieldKind field = FieldKind::TopLine;  // the field clicked, or field 1 for the background
};

// Fields are as large as their texts in their row's style, so an empty field cannot be hit; a
// later field lies in front of an earlier one.
TagHit HitTestTag(const TagSheet& sheet, int tag, QPointF pointMm, const TextMeasure& measure);

}  // namespace ostrel
