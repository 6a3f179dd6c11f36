#pragma once

#include "document/sheet_editing.h"

#include <utility>
#include <vector>

namespace ostrel::testing {

// Records what the document asks of the editor, and keeps the selection in the sheet as the
// real editor does.
class RecordingSheetEditing : public SheetEditing {
 public:
  explicit RecordingSheetEditing(TagSheet* sheet = nullptr) : sheet_(sheet) {}
  void SelectField(int tag, FieldKind kind) override {
    selections.emplace_back(tag, kind);
    if (sheet_) {
      sheet_->currentTag = tag;
      sheet_->currentField = kind;
    }
  }
  void CenterTagFields(int tag) override { centredTags.push_back(tag); }

  std::vector<std::pair<int, FieldKind>> selections;
  std::vector<int> centredTags;

 private:
  TagSheet* sheet_;
};

}  // namespace ostrel::testing
