// The font name of a field row under the style controls: never emptied, and kept as the row has
// it when the font list holds its family by another name.
#include "editing/sheet_editor.h"
#include "shell/fonts.h"
#include "support/fake_text_measure.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FakeTextMeasure;
using testing::ScriptedPrompter;

class StyleControlsTest : public ::testing::Test {
 protected:
  void Start(const QStringList& fontList) {
    fonts = fontList;
    editor.fontList = &fonts;
    ResetSheet(sheet, editor);
  }

  QStringList fonts;
  TagSheet sheet;
  FakeTextMeasure measure;
  SheetEditor editor{sheet, measure};
  ScriptedPrompter prompter;
};

// On a machine without the default font's stand-in the font list shows nothing: the style
// controls change everything but the rows' names, and "全" has no font to give.
TEST_F(StyleControlsTest, AFontListShowingNothingLeavesTheRowsNames) {
  Start({QStringLiteral("DejaVu Sans")});
  ASSERT_EQ(editor.controls.fontName, QString());
  EXPECT_EQ(editor.editorStyle.fontName, kWindowFontName);

  editor.SelectField(4, FieldKind::Price);
  editor.controls.bold = true;
  editor.ApplyStyleToRow();
  editor.TypeSize(QStringLiteral("24"));
  EXPECT_EQ(sheet.style(FieldKind::Price).fontName, kWindowFontName);
  EXPECT_TRUE(sheet.style(FieldKind::Price).bold);
  EXPECT_EQ(sheet.style(FieldKind::Price).size, 24);

  const auto before = sheet.styles;
  editor.ApplyFontNameToAllRows(prompter);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(sheet.styles, before);
}

// A sheet written where the stand-in went by its other name ("IPA Pゴシック" on a Japanese
// desktop, "IPAPGothic" on an English one) shows that family in the list and keeps its name.
TEST_F(StyleControlsTest, AFamilyListedByAnotherNameKeepsTheRowsName) {
  Start(ScreenFontNames());
  const QStringList names = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")};
  ASSERT_NE(fonts.contains(names[0]), fonts.contains(names[1]));
  const QString rowName = fonts.contains(names[0]) ? names[1] : names[0];
  sheet.style(FieldKind::Price).fontName = rowName;

  editor.SelectField(4, FieldKind::Price);
  EXPECT_EQ(editor.controls.fontName, rowName);
  EXPECT_EQ(editor.editorStyle.fontName, rowName);
  editor.controls.bold = true;
  editor.ApplyStyleToRow();
  EXPECT_EQ(sheet.style(FieldKind::Price).fontName, rowName);
  EXPECT_TRUE(sheet.style(FieldKind::Price).bold);
}

}  // namespace
}  // namespace ostrel
