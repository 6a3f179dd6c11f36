#pragma once

#include "document/sheet_editing.h"
#include "document/tag_sheet.h"

#include <functional>

namespace ostrel {

class TextMeasure;

// The editing side of the sheet: the selection of the field being edited and the centring of
// a tag's texts. `changed` runs after every change, so a view can follow.
class SheetEditor : public SheetEditing {
 public:
  SheetEditor(TagSheet& sheet, const TextMeasure& measure) : sheet_(sheet), measure_(measure) {}

  void SelectField(int tag, FieldKind kind) override;
  void CenterTagFields(int tag) override;

  std::function<void()> changed;

 private:
  TagSheet& sheet_;
  const TextMeasure& measure_;
};

}  // namespace ostrel
