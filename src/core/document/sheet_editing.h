#pragma once

#include "document/tag_sheet.h"

namespace ostrel {

// What the document asks of the editor once it has replaced the sheet's contents: put the
// inline editor on a field, and re-centre a tag's texts.
class SheetEditing {
 public:
  virtual ~SheetEditing() = default;
  virtual void SelectField(int tag, FieldKind kind) = 0;
  virtual void CenterTagFields(int tag) = 0;
};

}  // namespace ostrel
