// Qt's own dialogs speak Japanese: the colour chooser's buttons and captions.
#include "dialogs/japanese_translation.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

// Gathers the texts of all push buttons, then all labels, found anywhere below the widget; the
// list is empty when it has neither.
QStringList TextsOf(const QWidget& widget) {
  QStringList texts;
  for (const QPushButton* button : widget.findChildren<QPushButton*>()) texts << button->text();
  for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST(JapaneseTranslation, TheColourChooserSpeaksJapanese) {
  // The translation is installed before the chooser is made, so the chooser is built with it
  // already in place.
  ASSERT_TRUE(InstallJapaneseTranslation(*QCoreApplication::instance()));
  QColorDialog chooser;
  const QStringList texts = TextsOf(chooser);
  // On failure, each check prints every text found, joined by '|'.
  EXPECT_TRUE(texts.contains(QStringLiteral("キャンセル"))) << texts.join(u'|').toStdString();
  // Japanese present is not enough: the English button text and caption must also be absent.
  EXPECT_FALSE(texts.contains(QStringLiteral("Cancel"))) << texts.join(u'|').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("&Basic colors"))) << texts.join(u'|').toStdString();
}

}  // namespace
}  // namespace ostrel::testing
