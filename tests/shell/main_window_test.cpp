// The toolbar's buttons in the real main window: the hover highlight follows the mouse and
// never outlives the panel it lies in.
#include "shell/hover_mask.h"
#include "support/main_window_fixture.h"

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

}  // namespace
}  // namespace ostrel::testing
