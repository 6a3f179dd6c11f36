/*
 * Checks how field text is placed inside one tag and what a point on a tag hits. Both use a
 * measure where size 10 gives 1 mm a character and text half the size high. Centring moves only
 * the tag asked for. The hit test reports the header strip, a field with text, or the background.
 */
#include "editing/centring.h"
#include "editing/field_hit_test.h"
#include "support/fake_text_measure.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Width in mm of one tag, the span the full-width rows are centred in.
constexpr double W = 90.75;

TEST(CentringTest, FieldsFollowTheirTextsWidths) {
  TagSheet sheet;
  for (FieldKind kind : kAllFieldKinds) sheet.style(kind).size = 10;  // 1 mm a character
  Tag& tag = sheet.tags[3];
  tag.text(FieldKind::TopLine) = QStringLiteral("a very long first line of the tag");
  tag.text(FieldKind::ProductName) = QStringLiteral("12345678");      // 8 mm
  tag.text(FieldKind::DetailLine1) = QString(200, u'x');              // wider than the tag
  tag.text(FieldKind::BottomLine) = QStringLiteral("1234");           // 4 mm
  tag.text(FieldKind::Price) = QStringLiteral("123456");              // 6 mm
  CenterTagFields(sheet, 3, testing::FakeTextMeasure());

  // The top line keeps its 6.35 mm margin however long its text is.
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::TopLine), 6.35);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::ProductName), (W - 8) / 2);
  // Text wider than the tag gets a negative left edge, since it is not clamped.
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::DetailLine1), (W - 200) / 2);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::DetailLine2), W / 2);  // empty
  // The bottom line is centred in the left half: it is 4 mm wide, so its centre at W/4 is left +
  // 2. The price is centred the same way in the right half, at 3W/4.
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::BottomLine) + 2, W / 4);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::Price) + 3, 3 * W / 4);
  // Only the tag asked for moves.
  EXPECT_DOUBLE_EQ(sheet.tags[2].left(FieldKind::ProductName), 6.35);
}

TEST(HitTestTest, HeaderStripFieldsAndBackground) {
  TagSheet sheet;
  for (FieldKind kind : kAllFieldKinds) sheet.style(kind).size = 10;
  Tag& tag = sheet.tags[0];
  tag.text(FieldKind::ProductName) = QStringLiteral("abcd");  // 4 x 5 mm
  tag.left(FieldKind::ProductName) = 40;
  const testing::FakeTextMeasure measure;
  struct Case {
    QPointF point;
    TagPart part;
    FieldKind field;
  };
  // Only drawn text can be hit: the empty top line and the space right of the 4 mm product name
  // fall through to the background, which reports the top line as its field.
  for (const Case& c : {Case{{45, 5}, TagPart::HeaderStrip, FieldKind::TopLine},
                        Case{{41, 20}, TagPart::Field, FieldKind::ProductName},
                        Case{{45, 20}, TagPart::Background, FieldKind::TopLine},  // right of the text
                        Case{{7, 13}, TagPart::Background, FieldKind::TopLine},   // empty field 1
                        Case{{80, 50}, TagPart::Background, FieldKind::TopLine}}) {
    const TagHit hit = HitTestTag(sheet, 0, c.point, measure);
    EXPECT_EQ(hit.part, c.part) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(hit.field, c.field) << c.point.x() << "," << c.point.y();
  }
}

}  // namespace
}  // namespace ostrel
