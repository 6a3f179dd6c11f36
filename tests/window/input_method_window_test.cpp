// The real main window with an input method's events: a word being composed lands once, in the
// field where it was typed, whatever the clerk clicks before committing it.
#include "file_panel_widget.h"
#include "support/main_window_fixture.h"
#include "window_units.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QToolButton>

namespace ostrel::testing {
namespace {

class InputMethodWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  const TagSheet& sheet() const { return window_->state().sheet; }

  // What the input method sends to the box that has the focus.
  static void Compose(const QString& preedit) { Send(QString(), preedit); }
  static void Commit(const QString& word) { Send(word, QString()); }
  static void Send(const QString& commit, const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
  }

  // A click on a tag `mmDown` millimetres below the top of its drawing area, in its middle.
  void ClickTag(int tag, double mmDown) {
    auto* cell = Find(QStringLiteral("Picture1_%1").arg(tag));
    const QPoint at(cell->width() / 2, qRound(WindowUnits::MmToPx(mmDown)));
    QTest::mouseClick(cell, Qt::LeftButton, {}, at);
  }
  void ClickBackground(int tag) { ClickTag(tag, 53); }
  void ClickProductName(int tag) { ClickTag(tag, DesignOf(FieldKind::ProductName).top + 1.5); }

  QToolButton* ToolbarButton(const QString& tooltip) const {
    for (QToolButton* button : Find(QStringLiteral("PictureV"))->findChildren<QToolButton*>()) {
      if (button->toolTip() == tooltip) return button;
    }
    ADD_FAILURE() << "no button " << tooltip.toStdString();
    return nullptr;
  }
};

TEST_F(InputMethodWindowTest, APendingWordIsCommittedIntoItsOwnFieldBeforeAClickMovesTheEditor) {
  ClickBackground(0);
  QTest::keyClick(Find(QStringLiteral("TextQ")), Qt::Key_Return);
  Commit(QStringLiteral("キャベツ"));
  ASSERT_EQ(sheet().tags[0].text(FieldKind::ProductName), QStringLiteral("キャベツ"));

  ClickBackground(1);
  Compose(QStringLiteral("りんご"));
  ClickProductName(0);
  ASSERT_EQ(sheet().currentTag, 0);
  ASSERT_EQ(sheet().currentField, FieldKind::ProductName);
  Commit(QStringLiteral("りんご"));  // the engine's own copy, sent as it is reset

  EXPECT_EQ(sheet().tags[1].text(FieldKind::TopLine), QStringLiteral("りんご"));
  EXPECT_EQ(sheet().tags[0].text(FieldKind::ProductName), QStringLiteral("キャベツ"));
}

TEST_F(InputMethodWindowTest, APendingWordIsNotDoubledIntoTheTagClickedNext) {
  ClickBackground(1);
  Compose(QStringLiteral("みかｎ"));
  ClickBackground(3);
  Commit(QStringLiteral("みかｎ"));

  EXPECT_EQ(sheet().tags[1].text(FieldKind::TopLine), QStringLiteral("みかｎ"));
  EXPECT_EQ(sheet().tags[3].text(FieldKind::TopLine), QString());
}

TEST_F(InputMethodWindowTest, ACancelledWordDoesNotComeBackWhenTheSaveButtonIsClicked) {
  ClickBackground(2);
  Compose(QStringLiteral("なし"));
  Compose(QString());  // Escape: the composition is cancelled, the editor is empty
  QTest::mouseClick(ToolbarButton(QStringLiteral("保存")), Qt::LeftButton);
  Commit(QStringLiteral("なし"));  // the toolkit's stale copy, as the focus moves

  EXPECT_EQ(sheet().tags[2].text(FieldKind::TopLine), QString());
  EXPECT_EQ(Find<FilePanelWidget>(QStringLiteral("PictureM"))->nameBox()->text(), QString());
}

TEST_F(InputMethodWindowTest, AWordPendingWhenSavingLandsInTheFieldOnly) {
  ClickBackground(2);
  Compose(QStringLiteral("なし"));
  QTest::mouseClick(ToolbarButton(QStringLiteral("保存")), Qt::LeftButton);
  Commit(QStringLiteral("なし"));

  EXPECT_EQ(sheet().tags[2].text(FieldKind::TopLine), QStringLiteral("なし"));
  EXPECT_EQ(Find<FilePanelWidget>(QStringLiteral("PictureM"))->nameBox()->text(), QString());
}

TEST_F(InputMethodWindowTest, TheSizeBoxAppliesNothingWhileComposingAndReadsFullWidthDigits) {
  ClickBackground(0);
  QTest::keyClick(Find(QStringLiteral("TextQ")), Qt::Key_Return);
  QComboBox* sizeBox = nullptr;
  for (QComboBox* box : Find(QStringLiteral("PictureV"))->findChildren<QComboBox*>()) {
    if (box->isEditable()) sizeBox = box;
  }
  ASSERT_NE(sizeBox, nullptr);
  const double before = sheet().style(FieldKind::ProductName).size;
  QTest::mouseClick(sizeBox->lineEdit(), Qt::LeftButton);
  sizeBox->lineEdit()->selectAll();

  Compose(QStringLiteral("２"));
  Compose(QStringLiteral("２４"));
  EXPECT_EQ(sheet().style(FieldKind::ProductName).size, before) << "applied while composing";
  Commit(QStringLiteral("２４"));
  EXPECT_EQ(sheet().style(FieldKind::ProductName).size, 24);
}

}  // namespace
}  // namespace ostrel::testing
