/*
 * Checks how FitText places a run of text in a field's space and how FieldSpace divides the tag
 * among the fields. Each FitText case starts at 14 points and gives the expected left edge, point
 * size and stretch, and every result is then checked to lie inside the space.
 */
#include "editing/text_fit.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(TextFit, ATextRunningPastItsSpaceIsCondensedThenMadeSmaller) {
  const TextSpace space{10, 50};  // 10 to 60 mm
  struct Case {
    const char* what;
    double left, width;
    FittedText fitted;
  };
  for (const Case& c : {
           // Every case that fits unstretched is expected at the space's centre, 35, minus half
           // its width: 35 − 15 = 20, 35 − 20 = 15. A wider text is condensed first, 62.5 × 0.8 =
           // 50; past 0.6 the size is cut instead, 166.7 × 0.6 = 100, so 14 points become 7.
           Case{"fits where it is", 20, 30, {20, 14, 1}},
           Case{"fills it exactly", 10, 50, {10, 14, 1}},
           Case{"narrow enough but past the right edge", 40, 30, {20, 14, 1}},
           Case{"narrow enough but past the left edge", 5, 40, {15, 14, 1}},
           Case{"a little too wide", 5, 62.5, {10, 14, 0.8}},
           Case{"condensed to exactly 60 %", 0, 50 / 0.6, {10, 14, 0.6}},
           Case{"half as wide again beyond 60 %", 0, 50 / 0.3, {10, 7, 0.6}},
       }) {
    const FittedText fitted = FitText(c.left, c.width, 14, space);
    EXPECT_NEAR(fitted.left, c.fitted.left, 1e-9) << c.what;
    EXPECT_NEAR(fitted.points, c.fitted.points, 1e-9) << c.what;
    EXPECT_NEAR(fitted.stretch, c.fitted.stretch, 1e-9) << c.what;
    // Drawn as fitted, the text lies inside the space.
    const double drawnWidth = c.width * fitted.stretch * fitted.points / 14;
    EXPECT_GE(fitted.left, space.left - 1e-9) << c.what;
    EXPECT_LE(fitted.left + drawnWidth, space.left + space.width + 1e-9) << c.what;
  }
}

TEST(TextFit, EachFieldHasItsShareOfTheTag) {
  constexpr double W = kTagInnerWidthMm;
  // The top line keeps its place, 6.35 mm in; only its end is held inside the tag.
  EXPECT_DOUBLE_EQ(FieldSpace(FieldKind::TopLine, 5, 2).left, 5 + 2 * 6.35);
  EXPECT_DOUBLE_EQ(FieldSpace(FieldKind::TopLine, 5, 2).width, 2 * (W - 6.35));
  for (const FieldKind kind : {FieldKind::ProductName, FieldKind::DetailLine1, FieldKind::DetailLine2}) {
    EXPECT_DOUBLE_EQ(FieldSpace(kind, 5, 2).left, 5);
    EXPECT_DOUBLE_EQ(FieldSpace(kind, 5, 2).width, 2 * W);
  }
  // The bottom line and the price take the left and right halves of the span from 5 to 5 + 2W.
  EXPECT_DOUBLE_EQ(FieldSpace(FieldKind::BottomLine, 5, 2).left, 5);
  EXPECT_DOUBLE_EQ(FieldSpace(FieldKind::BottomLine, 5, 2).width, W);
  EXPECT_DOUBLE_EQ(FieldSpace(FieldKind::Price, 5, 2).left, 5 + W);
  EXPECT_DOUBLE_EQ(FieldSpace(FieldKind::Price, 5, 2).width, W);
}

}  // namespace
}  // namespace ostrel
