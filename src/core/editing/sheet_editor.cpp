/*
 * Keeps the sheet's selection and the floating editor's state in step. A selection places the
 * editor, loads the style controls from the field's row and mirrors them into the editor's style.
 * Text commits and style changes write into the sheet and re-centre the tags they affect. The
 * public operations end with one changed callback, while the private helpers stay silent, so an
 * operation made of several steps reports only once.
 */
#include "editing/sheet_editor.h"

#include "editing/centring.h"
#include "services/prompter.h"
#include "services/text_measure.h"
#include "services/window_caption.h"

namespace ostrel {

EditorPlacement EditorPlacementFor(int tag, FieldKind kind, double lineHeightMm) {
  const double tagLeft = TagColumn(tag) * kTagWidthMm;
  const double tagTop = TagRow(tag) * kTagHeightMm + 0.1;
  EditorPlacement placement;
  placement.top = tagTop + DesignOf(kind).top;
  placement.left = tagLeft + kTopLineLeftMm;
  placement.width = kind == FieldKind::BottomLine || kind == FieldKind::Price ? 40 : 80;
  if (kind == FieldKind::Price) placement.left = tagLeft + kTagInnerWidthMm / 2;
  placement.height = lineHeightMm;
  return placement;
}

QString RemoveLineBreaks(const QString& text) {
  QString cleaned = text;
  cleaned.remove(QStringLiteral("\r\n"));
  cleaned.remove(u'\r');
  // A text is one line of a tag file: a lone LF would break it too.
  cleaned.remove(u'\n');
  return cleaned;
}

FieldKind NextField(FieldKind kind) {
  // The price wraps round to the top line; every other kind steps to the next enum value, so Enter
  // cycles through fields 1 to 6.
  return kind == FieldKind::Price ? FieldKind::TopLine : static_cast<FieldKind>(static_cast<int>(kind) + 1);
}

void SheetEditor::Changed(int tag) {
  if (changed) changed(tag);
}

void SheetEditor::SelectField(int tag, FieldKind kind) {
  // A tag outside 0 to kTagCount - 1 is ignored, and then not even the callback runs.
  if (tag < 0 || tag >= kTagCount) return;
  sheet_.currentTag = tag;
  sheet_.currentField = kind;
  // The editor's height follows the row's font, set by MirrorStyleToEditor.
  editorPlacement = EditorPlacementFor(tag, kind, 0);
  LoadStyleControls(controls, sheet_.style(kind), fontList ? *fontList : QStringList());
  MirrorStyleToEditor();
  const QString& text = sheet_.tags[tag].text(kind);
  // Written only when it differs, so a reselection does not rewrite and re-centre the tag for
  // nothing.
  if (editorText != text) WriteEditorText(text);
  editorShown = true;
  selectAllEditorText = true;
  // A selection ends every operation that replaces the whole sheet (new, open, print).
  Changed();
}

void SheetEditor::MirrorStyleToEditor() {
  editorStyle = EditorStyle(controls, sheet_.style(sheet_.currentField));
  editorPlacement.height =
      measure_.TextSizeMm(sheet_.tags[sheet_.currentTag].text(sheet_.currentField), sheet_.style(sheet_.currentField))
          .height();
  focus = FocusTarget::Editor;
}

void SheetEditor::CenterTagFields(int tag) {
  if (tag < 0 || tag >= kTagCount) return;
  ostrel::CenterTagFields(sheet_, tag, measure_);
  Changed(tag);
}

void SheetEditor::CommitEditorText(const QString& text) {
  WriteEditorText(text);
  Changed(sheet_.currentTag);
}

void SheetEditor::WriteEditorText(const QString& text) {
  editorText = RemoveLineBreaks(text);
  sheet_.tags[sheet_.currentTag].text(sheet_.currentField) = editorText;
  // Re-centres but does not notify; callers such as SelectField and CommitEditorText report the
  // change themselves.
  ostrel::CenterTagFields(sheet_, sheet_.currentTag, measure_);
}

void SheetEditor::AdvanceField() {
  // The callback may import a product and reselect field 2 of this tag; currentField is read after
  // it runs, so the editor then moves on to field 3.
  if (sheet_.currentField == FieldKind::ProductName && checkProductNumber) checkProductNumber();
  SelectField(sheet_.currentTag, NextField(sheet_.currentField));
}

void SheetEditor::ApplyStyleToRow() {
  ApplyControlsToRow();
  CenterAllTags();
  Changed();
}

void SheetEditor::CenterAllTags() {
  for (int tag = 0; tag < kTagCount; ++tag) ostrel::CenterTagFields(sheet_, tag, measure_);
}

void SheetEditor::ApplyControlsToRow() {
  ApplyStyleToField(controls, sheet_.style(sheet_.currentField), nameOnly_);
  MirrorStyleToEditor();
}

void SheetEditor::TypeSize(const QString& text) {
  controls.sizeText = text;
  ApplyControlsToRow();
  CenterAllTags();
  // Set after ApplyControlsToRow, because its MirrorStyleToEditor points the focus at the editor.
  focus = FocusTarget::SizeBox;
  Changed();
}

void SheetEditor::ChooseColour(int which, Prompter& prompter) {
  const auto chosen = prompter.ChooseColour(chooserColour);
  if (!chosen) return;
  chooserColour = *chosen;
  // Choice 1 changes only the background, which alters no widths, so nothing is re-centred; any
  // other value sets the text colour of the current row.
  if (which == 1) {
    sheet_.backgroundColor = *chosen;
    controls.backColor = *chosen;
    Changed();
    return;
  }
  controls.foreColor = *chosen;
  ApplyStyleToRow();
}

void SheetEditor::ApplyFontNameToAllRows(Prompter& prompter) {
  if (controls.fontName.isEmpty()) return;  // the font list shows no font to give
  const Message question{QStringLiteral("すべての入力欄を ") + controls.fontName + QStringLiteral(" に変更しますか？"),
                         kWindowCaption, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes};
  if (prompter.Ask(question) != MessageAnswer::Yes) return;
  nameOnly_ = true;
  const FieldKind remembered = sheet_.currentField;
  // ApplyControlsToRow acts on the current row, so currentField steps through every row and is
  // then restored; nameOnly_ limits each write to the font name.
  for (const FieldKind kind : kAllFieldKinds) {
    sheet_.currentField = kind;
    ApplyControlsToRow();
  }
  sheet_.currentField = remembered;
  nameOnly_ = false;
  MirrorStyleToEditor();
  CenterAllTags();
  Changed();
}

}  // namespace ostrel
