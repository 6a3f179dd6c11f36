/*
 * Drives the file panel widget with real mouse and key events inside a shown, active top-level
 * window, and checks both what the widget shows and what the panel behind it does. Before each
 * test the fixture puts two sheets, "one" and "two", into the root folder. Each test then shows
 * the panel in a mode, clicks rows or types into the name box, and reads the widget's children,
 * the panel's name, the files in the root and the prompter's recorded questions. Queued prompter
 * answers decide how confirmations go.
 */
#include "file_panel_widget.h"

#include "core/document/file_panel_testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace ostrel::testing {
namespace {

// The panel's widget in an active window of its own, as it lies in the program's window.
class FilePanelWidgetTest : public FilePanelFixture {
 protected:
  // Focus and selection checks only hold in an active window, so setup waits for the window system
  // to activate it. The second check proves that showing the parent leaves the panel hidden until
  // ShowFilePanel is called.
  void SetUp() override {
    FilePanelFixture::SetUp();
    PutSheetInRoot(QStringLiteral("one"), QStringLiteral("one"));
    PutSheetInRoot(QStringLiteral("two"), QStringLiteral("two"));
    ASSERT_FALSE(widget_.isVisible()) << "the panel starts hidden";
    // The window takes the widget's size so the panel, and every row clicked later, lies inside
    // it.
    window_.resize(widget_.size());
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_FALSE(widget_.isVisible());
  }

  void ShowPanel(FilePanelMode mode) {
    panel_.ShowFilePanel(mode);
    ASSERT_TRUE(widget_.isVisible());
  }
  // Returns the first row whose text matches exactly, or null, so tests can check that a name
  // appears or disappears after a save or delete.
  QListWidgetItem* Listed(const QString& name) const {
    const auto found = widget_.fileList()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The click goes to the list's viewport at the row's centre, because mouse events on a list land
  // on its viewport. A failed assertion here returns only from this helper, not from the test.
  void ClickListed(const QString& name) {
    QListWidgetItem* item = Listed(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(widget_.fileList()->viewport(), Qt::LeftButton, {},
                      widget_.fileList()->visualItemRect(item).center());
  }

  QWidget window_;
  // Built with window_ as its Qt parent, which deletes it. panel_ comes from the fixture base, so
  // it already exists when it is passed in here.
  FilePanelWidget& widget_ = *new FilePanelWidget(panel_, &window_);
};

TEST_F(FilePanelWidgetTest, TypingANameAndEnterInSaveModeSavesItAndHidesThePanel) {
  ShowPanel(FilePanelMode::Save);
  EXPECT_EQ(widget_.titleLabel()->text(), QStringLiteral("　保存"));
  EXPECT_EQ(widget_.actionButton()->text(), QStringLiteral("保存"));
  ClickListed(QStringLiteral("one"));
  ASSERT_EQ(widget_.nameBox()->selectedText(), QStringLiteral("one"));

  // The typing replaces the selected "one". Both the saved file and the box come back as the
  // full-width "ａｂｃ".
  QTest::keyClicks(widget_.nameBox(), QStringLiteral("abc"));
  QTest::keyClick(widget_.nameBox(), Qt::Key_Return);

  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(ReadInRoot(QStringLiteral("ａｂｃ")), WriteSheetFileBytes(sheet_));
  EXPECT_FALSE(widget_.isVisible());
  EXPECT_EQ(widget_.nameBox()->text(), QStringLiteral("ａｂｃ"));
  EXPECT_NE(Listed(QStringLiteral("ａｂｃ")), nullptr);

  // When the panel is reopened in another mode, it keeps the last name, focused and fully
  // selected.
  ShowPanel(FilePanelMode::Open);
  EXPECT_EQ(widget_.titleLabel()->text(), QStringLiteral("　開く"));
  EXPECT_EQ(widget_.actionButton()->text(), QStringLiteral("開く"));
  EXPECT_TRUE(widget_.nameBox()->hasFocus());
  EXPECT_EQ(widget_.nameBox()->selectedText(), QStringLiteral("ａｂｃ"));
}

TEST_F(FilePanelWidgetTest, ListChoiceAndAClickIntoTheNameBoxSelectAllOfTheName) {
  ShowPanel(FilePanelMode::Open);

  ClickListed(QStringLiteral("two"));
  EXPECT_EQ(panel_.name, QStringLiteral("two"));
  EXPECT_EQ(widget_.nameBox()->text(), QStringLiteral("two"));
  EXPECT_TRUE(widget_.nameBox()->hasFocus());
  EXPECT_EQ(widget_.nameBox()->selectedText(), QStringLiteral("two"));

  // Arrow keys in the list change the chosen name too.
  widget_.fileList()->setFocus();
  QTest::keyClick(widget_.fileList(), Qt::Key_Up);
  EXPECT_EQ(panel_.name, QStringLiteral("one"));
  EXPECT_EQ(widget_.nameBox()->selectedText(), QStringLiteral("one"));

  // A click on the name that is already selected in the list chooses it again.
  QTest::keyClicks(widget_.nameBox(), QStringLiteral("x"));
  // The list's current row is still "one", so the next click lands on a row that is already
  // current.
  ASSERT_EQ(panel_.name, QStringLiteral("x"));
  ClickListed(QStringLiteral("one"));
  EXPECT_EQ(panel_.name, QStringLiteral("one"));

  // The click that brings the focus selects everything; a further click places the cursor.
  widget_.deleteButton()->setFocus();
  ASSERT_FALSE(widget_.nameBox()->hasFocus());
  // The point is 4 px in from the left edge at half height, so it falls on the text area.
  const QPoint inside(4, widget_.nameBox()->height() / 2);
  QTest::mouseClick(widget_.nameBox(), Qt::LeftButton, {}, inside);
  EXPECT_TRUE(widget_.nameBox()->hasFocus());
  EXPECT_EQ(widget_.nameBox()->selectedText(), QStringLiteral("one"));
  QTest::mouseClick(widget_.nameBox(), Qt::LeftButton, {}, inside);
  EXPECT_TRUE(widget_.nameBox()->selectedText().isEmpty());
}

TEST_F(FilePanelWidgetTest, ButtonsRunThePanel) {
  ShowPanel(FilePanelMode::Open);
  QTest::keyClicks(widget_.nameBox(), QStringLiteral("missing"));

  // Open with an unknown name asks once and keeps the panel up with the name selected for
  // retyping.
  QTest::mouseClick(widget_.actionButton(), Qt::LeftButton);
  EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("ファイルがありません")});
  EXPECT_TRUE(widget_.isVisible());
  EXPECT_TRUE(widget_.nameBox()->hasFocus());
  EXPECT_EQ(widget_.nameBox()->selectedText(), QStringLiteral("missing"));

  ClickListed(QStringLiteral("two"));
  // The Yes answer is queued before the click, so the confirmation goes ahead and "two" is
  // deleted. The box still holds the deleted name.
  prompter_.answers = {MessageAnswer::Yes};
  QTest::mouseClick(widget_.deleteButton(), Qt::LeftButton);
  EXPECT_EQ(prompter_.texts().last(), QStringLiteral("two を削除しますか？"));
  EXPECT_EQ(Listed(QStringLiteral("two")), nullptr);
  EXPECT_NE(Listed(QStringLiteral("one")), nullptr);
  EXPECT_EQ(widget_.nameBox()->text(), QStringLiteral("two"));
  EXPECT_TRUE(widget_.isVisible());

  // The close button is the window's to wire (its toolbar command hides the highlight first).
  EXPECT_EQ(widget_.closeButton()->toolTip(), QStringLiteral("閉じる"));
  // Close is called directly because the close button's click is not wired by the widget. Hiding
  // keeps the panel's name.
  panel_.Close();
  EXPECT_FALSE(widget_.isVisible());
  EXPECT_EQ(panel_.name, QStringLiteral("two"));
}

}  // namespace
}  // namespace ostrel::testing
