#pragma once

#include "document/tag_sheet.h"

namespace ostrel {

class TextMeasure;

// Places fields 2 to 6 of a tag after their texts' widths: the product name and the detail lines
// centred across the tag, the bottom line in its left half, the price in its right half. Field 1
// and every top stay.
void CenterTagFields(TagSheet& sheet, int tag, const TextMeasure& measure);

}  // namespace ostrel
