// The font list of the real window on the desktop it runs on: the default font shows in it, and
// the style toggles keep the row's font name.
#include "shell/fonts.h"
#include "support/main_window_fixture.h"

#include <QComboBox>
#include <QLocale>
#include <QToolButton>

namespace ostrel::testing {
namespace {

class FontBoxTest : public MainWindowFixture {
 protected:
  // The font list is the toolbar's list that cannot be typed into; bold is the first toggle.
  QComboBox* FontBox() const {
    for (QComboBox* box : Find(QStringLiteral("PictureV"))->findChildren<QComboBox*>()) {
      if (!box->isEditable()) return box;
    }
    ADD_FAILURE() << "no font list";
    return nullptr;
  }
  QToolButton* BoldToggle() const {
    QToolButton* first = nullptr;
    for (QToolButton* button : Find(QStringLiteral("PictureV"))->findChildren<QToolButton*>()) {
      if (button->isCheckable() && (!first || button->x() < first->x())) first = button;
    }
    EXPECT_NE(first, nullptr) << "no bold toggle";
    return first;
  }
};

TEST_F(FontBoxTest, TheDefaultFontShowsAndBoldKeepsItsName) {
  QComboBox* box = FontBox();
  ASSERT_NE(box, nullptr);
  // The list shows the family by the desktop's language's name; the row keeps its own.
  const QString listed = ListedFontName(kWindowFontName, window_->state().fontNames);
  EXPECT_EQ(listed, QLocale().language() == QLocale::Japanese ? kWindowFontName : QStringLiteral("MS PGothic"));
  EXPECT_EQ(box->currentText(), listed);
  QTest::mouseClick(BoldToggle(), Qt::LeftButton);
  const FieldStyle& row = window_->state().sheet.style(FieldKind::TopLine);
  EXPECT_TRUE(row.bold);
  EXPECT_EQ(row.fontName, kWindowFontName);
  EXPECT_EQ(box->currentText(), listed);
}

}  // namespace
}  // namespace ostrel::testing
