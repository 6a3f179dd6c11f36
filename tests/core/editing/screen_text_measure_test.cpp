#include "editing/screen_text_measure.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Byte 5C is measured as the yen sign it is shown as, also in fonts whose own glyph for it is a
// backslash of another width (IPAexGothic, the stand-in of メイリオ, and Latin fonts): centring
// and the clicks on a price follow the price drawn.
TEST(ScreenTextMeasureTest, Byte5CIsAsWideAsTheYenSign) {
  const ScreenTextMeasure measure;
  for (const char* name : {"メイリオ", "DejaVu Sans", "ＭＳ Ｐゴシック"}) {
    SCOPED_TRACE(name);
    FieldStyle style;
    style.fontName = QString::fromUtf8(name);
    style.size = 20;
    const QSizeF yen = measure.TextSizeMm(QStringLiteral("¥198"), style);
    EXPECT_DOUBLE_EQ(measure.TextSizeMm(QStringLiteral("\\198"), style).width(), yen.width());
    EXPECT_DOUBLE_EQ(measure.TextSizeMm(QStringLiteral("\\198"), style).height(), yen.height());
  }
  // The fault it guards against: メイリオ's stand-in draws U+005C narrower than ¥.
  const QFont meiryo = ScreenTextMeasure::FontFor({QStringLiteral("メイリオ"), 20});
  ASSERT_EQ(QFontInfo(meiryo).family(), QFontInfo(QFont(QStringLiteral("IPAexGothic"))).family());
  const QFontMetricsF own(meiryo);
  EXPECT_LT(own.horizontalAdvance(u'\\'), own.horizontalAdvance(QChar(0x00A5)));
}

}  // namespace
}  // namespace ostrel
