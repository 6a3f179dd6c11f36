#include "window_picture.h"

#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel {
namespace {

// The largest difference of any channel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

// The pictures drawn at build time look as their SVG sources drawn by Qt at the size the
// window asks for at 96 dpi (and at twice that).
TEST(WindowPicturesTest, EachPictureIsItsSvgSourceAtTheWindowsSizes) {
  struct Case {
    const char* name;
    QSize size;
  };
  const std::vector<Case> cases = {
      {"toolbar/new", {42, 42}},         {"toolbar/open", {42, 42}},        {"toolbar/save", {42, 42}},
      {"toolbar/print", {42, 42}},       {"toolbar/batch", {42, 42}},       {"toolbar/settings", {42, 42}},    {"toolbar/manual", {42, 42}},
      {"toolbar/home_page", {42, 42}},   {"toolbar/close", {42, 42}},       {"toolbar/bold", {19, 19}},
      {"toolbar/italic", {19, 19}},      {"toolbar/underline", {19, 19}},   {"toolbar/glyph_maker", {76, 42}},
      {"toolbar/product_list", {76, 42}}, {"print/sheet", {121, 145}},      {"print/card", {121, 145}},
      {"print/pop_a5", {121, 145}},      {"print/pop_a4", {121, 145}},      {"label_sheet", {230, 149}},
      {"app_icon", {32, 32}},            {"toolbar/new", {84, 84}},         {"label_sheet", {460, 298}},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    const QImage drawn = WindowPicture(QStringLiteral(":/") + name).pixmap(c.size).toImage();
    const QImage source = QIcon(QStringLiteral(OSTREL_SOURCE_DIR "/src/resources/") + name + QStringLiteral(".svg"))
                              .pixmap(c.size)
                              .toImage();
    ASSERT_FALSE(source.isNull()) << c.name;
    ASSERT_EQ(drawn.size(), source.size()) << c.name;
    EXPECT_LE(LargestDifference(drawn.convertToFormat(QImage::Format_ARGB32),
                                source.convertToFormat(QImage::Format_ARGB32)),
              2)
        << c.name;
  }
}

// A size it was not drawn at comes from the nearest larger one, or from the largest; a disabled
// button's picture is the style's greyed one.
TEST(WindowPicturesTest, OtherSizesAndModesComeFromTheDrawnPictures) {
  const QIcon icon = WindowPicture(QStringLiteral(":/toolbar/new"));
  EXPECT_EQ(icon.pixmap(QSize(50, 50)).size(), QSize(50, 50));
  EXPECT_EQ(icon.pixmap(QSize(200, 200)).size(), QSize(90, 90));
  EXPECT_EQ(icon.actualSize(QSize(76, 42)), QSize(42, 42));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(42, 42)));
  const QImage normal = icon.pixmap(QSize(42, 42)).toImage();
  const QImage disabled = icon.pixmap(QSize(42, 42), QIcon::Disabled).toImage();
  EXPECT_EQ(disabled.size(), normal.size());
  EXPECT_NE(disabled, normal);
  EXPECT_TRUE(WindowPicture(QStringLiteral(":/toolbar/no_such_picture")).isNull());
}

}  // namespace
}  // namespace ostrel
