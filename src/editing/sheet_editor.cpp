/*
 * Passes field selection and tag centring on to the sheet, ignoring any tag outside 0 to kTagCount
 * - 1, and calls `changed`, when one is set, after each change.
 */
#include "editing/sheet_editor.h"

#include "editing/centring.h"

namespace ostrel {

void SheetEditor::SelectField(int tag, FieldKind kind) {
  if (tag < 0 || tag >= kTagCount) return;
  sheet_.currentTag = tag;
  sheet_.currentField = kind;
  if (changed) changed();
}

void SheetEditor::CenterTagFields(int tag) {
  if (tag < 0 || tag >= kTagCount) return;
  ostrel::CenterTagFields(sheet_, tag, measure_);
  if (changed) changed();
}

}  // namespace ostrel
