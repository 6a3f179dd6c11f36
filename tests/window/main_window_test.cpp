// The toolbar's buttons in the real main window: the hover highlight follows the mouse and
// never outlives the panel it lies in.
#include "hover_mask.h"
#include "shell/closing.h"
#include "support/main_window_fixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace ostrel::testing {
namespace {

class MainWindowTest : public MainWindowFixture {
 protected:
  QToolButton* Button(QWidget* container, const QString& tooltip) const {
    for (QToolButton* button : container->findChildren<QToolButton*>()) {
      if (button->toolTip() == tooltip && button->parentWidget() == container) return button;
    }
    ADD_FAILURE() << "no button " << tooltip.toStdString();
    return nullptr;
  }
  HoverMask* MaskIn(QWidget* container) const {
    for (HoverMask* mask : container->findChildren<HoverMask*>()) {
      if (mask->parentWidget() == container) return mask;
    }
    return nullptr;
  }
  // The toolbar's new-sheet button, answered Yes.
  void RunToolbarNew() {
    prompter_.answers.push_back(MessageAnswer::Yes);
    QTest::mouseClick(Button(Find(QStringLiteral("PictureV")), QStringLiteral("新規")), Qt::LeftButton);
  }
};

// The file panel's close button lies over the toolbar's glyph-maker button: once the panel is
// gone the mouse is over that one. The panel's highlight goes first, so it is not there when the
// panel shows again.
TEST_F(MainWindowTest, ClosingThePanelUnderTheMouseTakesItsHighlightAway) {
  QWidget* toolbar = Find(QStringLiteral("PictureV"));
  QTest::mouseClick(Button(toolbar, QStringLiteral("開く")), Qt::LeftButton);
  QWidget* panel = Find(QStringLiteral("PictureM"));
  ASSERT_TRUE(panel->isVisible());
  QToolButton* close = Button(panel, QStringLiteral("閉じる"));
  HoverMask* mask = MaskIn(panel);
  ASSERT_NE(mask, nullptr);

  QTest::mouseMove(close);
  ASSERT_TRUE(mask->isVisible()) << "the mouse over the close button lights it";
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  QTest::mouseMove(Button(toolbar, QStringLiteral("Glyvane")));  // what lies under the mouse now

  QTest::mouseClick(Button(toolbar, QStringLiteral("開く")), Qt::LeftButton);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_FALSE(mask->isVisible()) << "the close button is still lit";
}

// The version text lies behind the buttons at the toolbar's right end: their faces are solid.
TEST_F(MainWindowTest, TopRowButtonsHideTheVersionTextBehindThem) {
  QWidget* toolbar = Find(QStringLiteral("PictureV"));
  for (const char* tooltip : {"設定", "説明書", "新規"}) {
    QToolButton* button = Button(toolbar, QString::fromUtf8(tooltip));
    const QImage face = button->grab().toImage();
    EXPECT_EQ(face.pixelColor(1, 1), QColor(64, 64, 64)) << tooltip;
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() - 2), QColor(64, 64, 64)) << tooltip;
  }
}

// "備考も読込" stands in white on the title strip's dark grey.
TEST_F(MainWindowTest, TheRemarkCheckBoxIsWhiteOnDarkGrey) {
  QCheckBox* remark = nullptr;
  for (QCheckBox* box : window_->findChildren<QCheckBox*>()) {
    if (box->text() == QStringLiteral("備考も読込")) remark = box;
  }
  ASSERT_NE(remark, nullptr);
  remark->show();
  const QImage face = remark->grab().toImage();
  EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() / 2), QColor(64, 64, 64));
  bool white = false;
  for (int x = face.width() / 3; x < face.width(); ++x) {
    for (int y = 0; y < face.height(); ++y) white = white || face.pixelColor(x, y).lightness() > 200;
  }
  EXPECT_TRUE(white) << "no white letters";
}

// Closing with unsaved edits asks first, and "No" keeps the window; Ctrl+Q closes as the close
// button does.
TEST_F(MainWindowTest, ClosingWithUnsavedEditsAsksAndNoKeepsTheWindow) {
  const QString question = QStringLiteral("編集中の値札は保存されていません。終了しますか？");
  auto* editor = Find<QLineEdit>(QStringLiteral("TextQ"));
  QTest::keyClicks(editor, QStringLiteral("198"));
  ASSERT_EQ(window_->state().sheet.tags[0].text(FieldKind::TopLine), QStringLiteral("198"));

  EXPECT_FALSE(window_->close());  // the default answer, No
  EXPECT_TRUE(window_->isVisible());
  prompter_.answers = {MessageAnswer::No};
  QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(window_->isVisible());
  ASSERT_EQ(prompter_.texts(), QStringList({question, question}));

  prompter_.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(window_->close());
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindowTest, ClosingASheetWithoutEditsAsksNothing) {
  QTest::keyClicks(Find<QLineEdit>(QStringLiteral("TextQ")), QStringLiteral("198"));
  RunToolbarNew();
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(prompter_.texts(), QStringList({QStringLiteral("現在の編集は破棄しますか？")}));
}

// A sheet saved, or opened, through the file panel is kept: closing asks nothing, and a signal
// leaves no recovery copy.
TEST_F(MainWindowTest, AfterASaveOrAnOpenThroughTheFilePanelClosingAsksNothing) {
  const QString copy = RecoveryCopyPath(window_->state().locations.settingsFolder);
  QTest::keyClicks(Find<QLineEdit>(QStringLiteral("TextQ")), QStringLiteral("198"));
  QTest::mouseClick(Button(Find(QStringLiteral("PictureV")), QStringLiteral("保存")), Qt::LeftButton);
  QLineEdit* name = nullptr;
  for (QLineEdit* box : Find(QStringLiteral("PictureM"))->findChildren<QLineEdit*>()) name = box;
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, QStringLiteral("sale"));
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_TRUE(QFileInfo::exists(window_->state().locations.dataRoot + QStringLiteral("/ｓａｌｅ")));
  ASSERT_FALSE(window_->state().kept.HasEdits(window_->state().sheet));

  // Opened again after an edit (the edit given up), and closed by a signal.
  QTest::keyClicks(Find<QLineEdit>(QStringLiteral("TextQ")), QStringLiteral("0"));
  prompter_.answers = {MessageAnswer::Yes};
  QTest::mouseClick(Button(Find(QStringLiteral("PictureV")), QStringLiteral("開く")), Qt::LeftButton);
  auto* list = Find(QStringLiteral("PictureM"))->findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> listed = list->findItems(QStringLiteral("ｓａｌｅ"), Qt::MatchExactly);
  ASSERT_EQ(listed.size(), 1);
  list->setCurrentItem(listed.first());
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(window_->state().sheet.tags[0].text(FieldKind::TopLine), QStringLiteral("198"));
  prompter_.asked.clear();
  window_->CloseBySignal();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join(u'|').toStdString();
  EXPECT_FALSE(QFileInfo::exists(copy));
}

}  // namespace
}  // namespace ostrel::testing
