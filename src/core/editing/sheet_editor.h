#pragma once

#include "document/sheet_editing.h"
#include "document/tag_sheet.h"
#include "editing/style_controls.h"

#include <QStringList>

#include <functional>

namespace ostrel {

class Prompter;
class TextMeasure;

// Where the floating editor lies, in millimetres of the sheet area.
struct EditorPlacement {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// Which control holds the keyboard focus after an operation.
enum class FocusTarget { Unchanged, Editor, SizeBox };

// The editing of the sheet: the selection with the floating editor over the current field, the
// style controls that act on the current field row, and the centring of a tag's texts. It holds
// what the editor and the controls show; a window shows that state after every change.
class SheetEditor : public SheetEditing {
 public:
  SheetEditor(TagSheet& sheet, const TextMeasure& measure) : sheet_(sheet), measure_(measure) {}

  // Puts the editor on a field and loads the style controls from its row.
  void SelectField(int tag, FieldKind kind) override;
  void CenterTagFields(int tag) override;

  // The editor's text changed: line breaks are taken out, the text goes into the current field,
  // and the tag is re-centred.
  void CommitEditorText(const QString& text);
  // Enter in the editor: the next field of the same tag, after field 6 field 1.
  void AdvanceField();

  // The style controls as they stand, applied to the ten fields of the current row.
  void ApplyStyleToRow();
  // The size box's text typed: applied, and the focus stays in the size box.
  void TypeSize(const QString& text);
  // The colour chooser for the text colour (0) or the background of all tags (1).
  void ChooseColour(int which, Prompter& prompter);
  // After a yes, the font list's font on all six rows; nothing else changes.
  void ApplyFontNameToAllRows(Prompter& prompter);

  // The screen's fonts, as the font list holds them.
  const QStringList* fontList = nullptr;
  // What the controls show.
  StyleControls controls;
  // The colour the chooser opens with: the last one chosen, black at first.
  ColourValue chooserColour = kBlack;

  // The editor: hidden until the first selection, then always over the current field.
  bool editorShown = false;
  QString editorText;
  EditorPlacement editorPlacement;
  FieldStyle editorStyle;
  // Set by each operation: where the keyboard focus goes and whether the editor's whole text is
  // selected; the window takes them and resets them.
  FocusTarget focus = FocusTarget::Unchanged;
  bool selectAllEditorText = false;

  // Runs on Enter in field 2 before moving on, when the registered-products list is offered.
  std::function<void()> checkProductNumber;
  // Runs after every change of the sheet or of the editor's state, with the one tag whose
  // look changed, or kAllTags when the change may show on every tag.
  std::function<void(int tag)> changed;
  static constexpr int kAllTags = -1;

 private:
  void MirrorStyleToEditor();
  // The work of CommitEditorText and ApplyStyleToRow, for the operations that tell of their
  // change once at their end.
  void WriteEditorText(const QString& text);
  void ApplyControlsToRow();
  // What is shown and printed stays centred: every style change re-centres all ten tags.
  void CenterAllTags();
  void Changed(int tag = kAllTags);

  TagSheet& sheet_;
  const TextMeasure& measure_;
  bool nameOnly_ = false;
};

// The editor's place for a field: at the field's top with the field's line height, from the
// tag's left plus 6.35 mm, 80 mm wide for fields 1 to 4 and 40 mm for 5 and 6; for the price it
// starts at the middle of the tag.
EditorPlacement EditorPlacementFor(int tag, FieldKind kind, double lineHeightMm);

// The text without CR LF pairs, then without lone CRs and lone LFs.
QString RemoveLineBreaks(const QString& text);

// The field after `kind` on Enter.
FieldKind NextField(FieldKind kind);

}  // namespace ostrel
