// Byte 5C of a field's text, U+005C in memory, is the yen sign on screen: in the tag and in the
// editor, whatever the font.
#include "support/main_window_fixture.h"
#include "support/shell_testing.h"
#include "tag_cell.h"

#include <QLineEdit>

namespace ostrel::testing {
namespace {

// Tag 0 as it shows with the price in メイリオ, whose stand-in draws U+005C as a backslash.
QImage TagWithPrice(const QString& price) {
  TagSheet sheet;
  for (const FieldKind kind : kAllFieldKinds) sheet.style(kind) = DefaultStyle(kind);
  sheet.style(FieldKind::Price).fontName = QStringLiteral("メイリオ");
  sheet.tags[0].text(FieldKind::Price) = price;
  TagCell cell(sheet, 0, nullptr);
  return cell.grab().toImage();
}

TEST(YenSignTagTest, Byte5CIsDrawnAsTheYenSign) {
  const QImage backslash = TagWithPrice(QStringLiteral("\\198"));
  EXPECT_EQ(backslash, TagWithPrice(QStringLiteral("¥198")));
  EXPECT_NE(backslash, TagWithPrice(QStringLiteral("198")));
}

class YenSignEditorTest : public MainWindowFixture {};

// A backslash typed shows as ¥ at once with the caret where it was, and goes into the field as
// typed; typing on is not disturbed by the editor being set again.
TEST_F(YenSignEditorTest, ShowsTheFieldsBackslashAsTheYenSign) {
  auto* editor = Find<QLineEdit>(QStringLiteral("TextQ"));
  ASSERT_TRUE(editor->isVisible());
  const QString& field = window_->state().sheet.tags[0].text(FieldKind::TopLine);
  QTest::keyClicks(editor, QStringLiteral("198"));
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClicks(editor, QStringLiteral("\\"));

  EXPECT_EQ(field, QStringLiteral("\\198"));
  EXPECT_EQ(editor->text(), QStringLiteral("¥198"));
  EXPECT_EQ(editor->cursorPosition(), 1);

  QTest::keyClicks(editor, QStringLiteral("5"));
  EXPECT_EQ(editor->text(), QStringLiteral("¥5198"));
  EXPECT_EQ(editor->cursorPosition(), 2);
  EXPECT_EQ(ShownFieldText(field), QStringLiteral("¥5198"));
  EXPECT_TRUE(editor->isUndoAvailable()) << "the editor was set again for a text it already showed";
}

}  // namespace
}  // namespace ostrel::testing
