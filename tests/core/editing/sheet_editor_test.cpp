/*
 * Checks the sheet editor. It keeps an editor box over the current field of the current tag,
 * carries typed text into the sheet, walks fields on Enter, and applies the style controls to one
 * row across all tags. Style and text changes re-centre tags through the text measure, where size
 * s gives s/10 mm a character, doubled in bold. Colour and font-wide changes go through a prompter
 * whose scripted colours and answers decide the outcome, and an empty colour list acts as a
 * cancel.
 */
#include "editing/sheet_editor.h"
#include "support/fake_text_measure.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FakeTextMeasure;
using testing::ScriptedPrompter;

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("IPAPMincho");

class SheetEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font list is set before the reset, because the reset selects the first field and fills
    // the font control only with a name the list holds.
    editor.fontList = &fonts;
    ResetSheet(sheet, editor);
  }

  QStringList fonts = {QStringLiteral("DejaVu Sans"), kMincho, kGothic};
  TagSheet sheet;
  FakeTextMeasure measure;
  SheetEditor editor{sheet, measure};
  ScriptedPrompter prompter;
};

TEST_F(SheetEditorTest, NewSheetPutsTheEditorOnTheFirstFieldWithItsStyle) {
  EXPECT_EQ(sheet.currentTag, 0);
  EXPECT_EQ(sheet.currentField, FieldKind::TopLine);
  EXPECT_TRUE(editor.editorShown);
  EXPECT_TRUE(editor.selectAllEditorText);
  EXPECT_EQ(editor.focus, FocusTarget::Editor);
  EXPECT_EQ(editor.controls.fontName, kGothic);
  EXPECT_EQ(editor.controls.sizeText, QStringLiteral("14"));
  EXPECT_EQ(editor.editorStyle.size, 14);
  EXPECT_DOUBLE_EQ(editor.editorPlacement.left, 6.35);
  // Tag 0's top line sits 12.70 mm below the tag top plus a 0.1 mm offset, and the editor over it
  // is 80 mm wide.
  EXPECT_DOUBLE_EQ(editor.editorPlacement.top, 0.1 + 12.70);
  EXPECT_DOUBLE_EQ(editor.editorPlacement.width, 80);
  EXPECT_DOUBLE_EQ(editor.editorPlacement.height, 7);  // half the size, in the fake measure
}

TEST(EditorPlacementTest, FollowsTheTagAndTheField) {
  struct Case {
    int tag;
    FieldKind kind;
    double left, top, width;
  };
  // Tags are 91 mm apart across and 55 mm apart down, so tag 3 (column 1, row 1) starts at 91, 55.
  // The bottom line and the price are 40 mm wide, and the price starts at the tag's middle.
  for (const Case& c : {Case{3, FieldKind::BottomLine, 91 + 6.35, 55 + 0.1 + 42.33, 40},
                        Case{3, FieldKind::Price, 91 + 90.75 / 2, 55 + 0.1 + 42.33, 40},
                        Case{8, FieldKind::DetailLine2, 6.35, 220 + 0.1 + 33.87, 80},
                        Case{5, FieldKind::ProductName, 91 + 6.35, 110 + 0.1 + 19.05, 80}}) {
    const EditorPlacement placement = EditorPlacementFor(c.tag, c.kind, 4);
    EXPECT_DOUBLE_EQ(placement.left, c.left) << c.tag;
    EXPECT_DOUBLE_EQ(placement.top, c.top) << c.tag;
    EXPECT_DOUBLE_EQ(placement.width, c.width) << c.tag;
    EXPECT_DOUBLE_EQ(placement.height, 4);
  }
}

TEST_F(SheetEditorTest, EnterWalksTheSixFieldsOfOneTag) {
  editor.SelectField(7, FieldKind::TopLine);
  std::vector<FieldKind> visited;
  // Seven steps from the top line go once round all six fields and wrap to the product name, never
  // leaving tag 7.
  for (int i = 0; i < 7; ++i) {
    editor.AdvanceField();
    visited.push_back(sheet.currentField);
    EXPECT_EQ(sheet.currentTag, 7);
  }
  EXPECT_EQ(visited, (std::vector<FieldKind>{FieldKind::ProductName, FieldKind::DetailLine1, FieldKind::DetailLine2,
                                             FieldKind::BottomLine, FieldKind::Price, FieldKind::TopLine,
                                             FieldKind::ProductName}));
}

TEST_F(SheetEditorTest, ProductNumberIsCheckedOnlyOnEnterInTheProductName) {
  std::vector<FieldKind> checkedAt;
  editor.checkProductNumber = [&] { checkedAt.push_back(sheet.currentField); };
  // Six steps from the top line leave each field once, and the check runs while the current field
  // is still the product name, before the move.
  for (int i = 0; i < 6; ++i) editor.AdvanceField();
  EXPECT_EQ(checkedAt, std::vector<FieldKind>{FieldKind::ProductName});
}

TEST_F(SheetEditorTest, TypingWritesTheFieldWithoutLineBreaksAndRecentresOnlyThatTag) {
  editor.SelectField(3, FieldKind::ProductName);
  struct Case {
    QString typed, kept;
  };
  // CR and LF are stripped wherever they stand, so the kept text has no line break.
  for (const Case& c : {Case{QStringLiteral("ab\r\ncd"), QStringLiteral("abcd")},
                        Case{QStringLiteral("ab\ncd"), QStringLiteral("abcd")},
                        Case{QStringLiteral("a\rb\r\n"), QStringLiteral("ab")},
                        Case{QStringLiteral("りんご"), QStringLiteral("りんご")}}) {
    editor.CommitEditorText(c.typed);
    EXPECT_EQ(editor.editorText, c.kept);
    EXPECT_EQ(sheet.tags[3].text(FieldKind::ProductName), c.kept);
  }
  // りんご, the last text typed, is 6 mm wide at size 20, and tag 2 keeps its reset margin.
  EXPECT_DOUBLE_EQ(sheet.tags[3].left(FieldKind::ProductName), (90.75 - 3 * 2.0) / 2);
  EXPECT_DOUBLE_EQ(sheet.tags[2].left(FieldKind::ProductName), 6.35);
}

TEST_F(SheetEditorTest, SelectingAFieldBringsItsTextIntoTheEditor) {
  sheet.tags[4].text(FieldKind::Price) = QStringLiteral("980");
  editor.SelectField(4, FieldKind::Price);
  EXPECT_EQ(editor.editorText, QStringLiteral("980"));
  // The price is 3 × 2 mm at size 20 and is centred in the right half: ((90.75 / 2) − 6) / 2 past
  // the middle.
  EXPECT_DOUBLE_EQ(sheet.tags[4].left(FieldKind::Price), (90.75 / 2 - 6) / 2 + 90.75 / 2);  // re-centred
  editor.SelectField(4, FieldKind::TopLine);
  EXPECT_EQ(editor.editorText, QString());
  EXPECT_EQ(sheet.tags[4].text(FieldKind::Price), QStringLiteral("980"));
}

TEST_F(SheetEditorTest, SizeBoxShowsWholeSizesAndTheNextChangeAppliesThem) {
  struct Case {
    double size;
    const char* shown;
  };
  // Sizes are shown rounded to whole numbers with halves to even, so 10.5 shows 10 and 11.5 shows
  // 12.
  for (const Case& c : {Case{10.5, "10"}, Case{11.25, "11"}, Case{15.75, "16"}, Case{11.5, "12"}}) {
    sheet.style(FieldKind::DetailLine1).size = c.size;
    editor.SelectField(0, FieldKind::DetailLine1);
    EXPECT_EQ(editor.controls.sizeText, QLatin1String(c.shown));
    editor.controls.bold = true;
    // Any style change writes the shown whole size back, so 11.25 becomes 11.
    editor.ApplyStyleToRow();
    EXPECT_EQ(sheet.style(FieldKind::DetailLine1).size, QString::fromLatin1(c.shown).toDouble());
  }
}

TEST_F(SheetEditorTest, TypedSizesBelowEightGiveEightAndKeepTheFocusInTheSizeBox) {
  editor.SelectField(0, FieldKind::ProductName);
  sheet.tags[5].text(FieldKind::ProductName) = QStringLiteral("abcd");
  struct Case {
    const char* typed;
    double size;
  };
  // Sizes below 8, empty input and unreadable input all give 8, and 1e9 is capped at 2000; the box
  // keeps exactly what was typed.
  for (const Case& c : {Case{"5", 8}, Case{"", 8}, Case{"1", 8}, Case{"12", 12}, Case{"abc", 8}, Case{"1e9", 2000}}) {
    editor.focus = FocusTarget::Unchanged;
    editor.TypeSize(QString::fromLatin1(c.typed));
    EXPECT_EQ(sheet.style(FieldKind::ProductName).size, c.size) << c.typed;
    EXPECT_EQ(editor.controls.sizeText, QString::fromLatin1(c.typed));
    EXPECT_EQ(editor.focus, FocusTarget::SizeBox);
  }
  // Typed in full width, as with the input method on.
  editor.TypeSize(QStringLiteral("２４"));
  EXPECT_EQ(sheet.style(FieldKind::ProductName).size, 24);
  // Every tag is centred again at the new size.
  EXPECT_DOUBLE_EQ(sheet.tags[5].left(FieldKind::ProductName), (90.75 - 4 * 2.4) / 2);
}

TEST_F(SheetEditorTest, AStyleChangeActsOnTheCurrentRowOfAllTagsOnly) {
  const auto before = sheet.styles;
  editor.SelectField(6, FieldKind::ProductName);
  editor.CommitEditorText(QStringLiteral("ab"));
  sheet.tags[2].text(FieldKind::ProductName) = QStringLiteral("abc");
  editor.controls.bold = true;
  editor.ApplyStyleToRow();
  for (FieldKind kind : kAllFieldKinds) {
    FieldStyle expected = before[FieldIndex(kind)];
    if (kind == FieldKind::ProductName) expected.bold = true;
    // Only the product name row, the current one, becomes bold; every other row's style is
    // unchanged.
    EXPECT_EQ(sheet.style(kind), expected) << static_cast<int>(kind);
  }
  EXPECT_TRUE(editor.editorStyle.bold);
  EXPECT_EQ(editor.focus, FocusTarget::Editor);
  // What is shown and printed stays centred: every tag is centred again with the bold widths.
  EXPECT_DOUBLE_EQ(sheet.tags[6].left(FieldKind::ProductName), (90.75 - 8) / 2);
  EXPECT_DOUBLE_EQ(sheet.tags[2].left(FieldKind::ProductName), (90.75 - 12) / 2);
}

TEST_F(SheetEditorTest, AFontTheListDoesNotHoldLeavesThePreviousChoice) {
  editor.controls.fontName = kMincho;
  // The stored font is not in the list, so selecting the field leaves the control and the editor
  // on the font chosen before.
  sheet.style(FieldKind::Price).fontName = QStringLiteral("Not Installed");
  editor.SelectField(0, FieldKind::Price);
  EXPECT_EQ(editor.controls.fontName, kMincho);
  EXPECT_EQ(editor.editorStyle.fontName, kMincho);
}

TEST_F(SheetEditorTest, BackgroundColourColoursAllTagsAndKeepsTextColours) {
  editor.SelectField(0, FieldKind::Price);
  // Index 1 chooses the background colour, and index 0 chooses the text colour of the current row.
  prompter.colours = {ColourValue(0x00FFFF)};
  editor.ChooseColour(1, prompter);
  EXPECT_EQ(sheet.backgroundColor, ColourValue(0x00FFFF));
  EXPECT_EQ(editor.controls.backColor, ColourValue(0x00FFFF));
  for (const FieldStyle& style : sheet.styles) EXPECT_EQ(style.foreColor, kBlack);

  prompter.colours = {ColourValue(255)};
  editor.ChooseColour(0, prompter);
  EXPECT_EQ(sheet.style(FieldKind::Price).foreColor, ColourValue(255));
  EXPECT_EQ(sheet.style(FieldKind::TopLine).foreColor, kBlack);
  EXPECT_EQ(editor.editorStyle.foreColor, kBlack);  // the editor always writes in black
  // The chooser opens with the last colour chosen in it, black at first.
  EXPECT_EQ(prompter.colourRequests, (std::vector<ColourValue>{kBlack, 0x00FFFF}));
}

TEST_F(SheetEditorTest, CancelledColourChooserChangesNothing) {
  const TagSheet before = sheet;
  const StyleControls controls = editor.controls;
  // With no scripted colours, each chooser is cancelled.
  editor.ChooseColour(0, prompter);
  editor.ChooseColour(1, prompter);
  EXPECT_EQ(sheet.styles, before.styles);
  EXPECT_EQ(sheet.backgroundColor, before.backgroundColor);
  EXPECT_EQ(editor.controls.foreColor, controls.foreColor);
  EXPECT_EQ(editor.controls.backColor, controls.backColor);
}

TEST_F(SheetEditorTest, OneFontForAllRowsAsksThenChangesOnlyTheNames) {
  sheet.style(FieldKind::Price).bold = true;
  sheet.style(FieldKind::Price).foreColor = 255;
  editor.SelectField(2, FieldKind::DetailLine2);
  editor.controls.fontName = kMincho;
  const auto before = sheet.styles;

  // The first run is answered No and must leave all styles as they were.
  prompter.answers = {MessageAnswer::No};
  editor.ApplyFontNameToAllRows(prompter);
  EXPECT_EQ(sheet.styles, before);

  editor.ApplyFontNameToAllRows(prompter);  // the default answer, Yes
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1],
            (Message{QStringLiteral("すべての入力欄を IPAPMincho に変更しますか？"), QStringLiteral("Ostrel[Quenvarアプリ]"),
                     MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes}));
  for (FieldKind kind : kAllFieldKinds) {
    FieldStyle expected = before[FieldIndex(kind)];
    expected.fontName = kMincho;
    EXPECT_EQ(sheet.style(kind), expected) << static_cast<int>(kind);
  }
  EXPECT_EQ(sheet.currentTag, 2);
  EXPECT_EQ(sheet.currentField, FieldKind::DetailLine2);
}

}  // namespace
}  // namespace ostrel
