/*
 * Checks LayoutMainWindow and ScrollSheetArea, which fill a WindowLayout from one WindowMeasures
 * value. Each test starts from the opening-size measures and changes one field, then compares the
 * result with numbers worked out by hand. Those numbers cover a centred print panel, a sheet
 * centred together with its scroll bar, and a scroll bar at the right edge below a 31.75 band. The
 * scroll maximum is the sheet height minus the visible height plus 10, rounded half to even.
 */
#include "shell/window_layout.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The window at its opening size: 14970 x 10020 twips outside; the sheet area 182.1 x 275.1 mm.
WindowMeasures OpeningWindow() {
  WindowMeasures m;
  m.outerWidthTwips = 14970;
  m.outerHeightTwips = 10020;
  m.innerWidth = 264;
  m.innerHeight = 176;
  m.sheetWidth = 182.1;
  m.sheetHeight = 275.1;
  m.scrollBarWidth = 4.5;
  m.printPanelWidth = 148.4;
  m.printPanelHeight = 99.7;
  return m;
}

TEST(WindowLayoutTest, TallSheetScrollsFromItsTop) {
  WindowLayout layout;
  ASSERT_TRUE(LayoutMainWindow(OpeningWindow(), layout));
  EXPECT_DOUBLE_EQ(layout.printPanelLeft, (264 - 148.4) / 2);
  EXPECT_DOUBLE_EQ(layout.printPanelTop, (176 - 99.7) / 2);
  EXPECT_DOUBLE_EQ(layout.toolbarWidth, 264);
  // The sheet and the scroll bar are centred as one block: (264 - 182.1 - 4.5) / 2 = 38.7.
  EXPECT_DOUBLE_EQ(layout.sheetLeft, (264 - 182.1 - 4.5) / 2);
  EXPECT_DOUBLE_EQ(layout.scrollBarTop, 31.75);
  EXPECT_DOUBLE_EQ(layout.scrollBarLeft, 264 - 4.5);
  EXPECT_DOUBLE_EQ(layout.scrollBarHeight, 176 - 31.75);
  // The bar is 176 - 31.75 = 144.25 high, so 275.1 - 144.25 + 10 = 140.85, which rounds to 141.
  EXPECT_EQ(layout.scrollMaximum, 141);  // 275.1 - 144.25 + 10 = 140.85
  EXPECT_EQ(layout.scrollValue, 0);
  EXPECT_TRUE(layout.scrollEnabled);
  // At scroll value 0 the sheet sits 5 below the top of the bar: 31.75 + 5.
  EXPECT_DOUBLE_EQ(layout.sheetTop, 36.75);
}

TEST(WindowLayoutTest, SheetThatFitsIsCentredAndTheScrollBarOff) {
  WindowMeasures m = OpeningWindow();
  // 275.1 + 10 = 285.1 fits in 298.25, so scrolling is switched off and the sheet is centred in
  // the bar.
  m.innerHeight = 330;  // the scroll bar is 298.25 high, taller than the sheet plus 10
  WindowLayout layout;
  ASSERT_TRUE(LayoutMainWindow(m, layout));
  EXPECT_FALSE(layout.scrollEnabled);
  EXPECT_EQ(layout.scrollMaximum, 10);
  EXPECT_EQ(layout.scrollValue, 10);
  EXPECT_DOUBLE_EQ(layout.sheetTop, 31.75 + (298.25 - 275.1) / 2);
}

TEST(WindowLayoutTest, MaximumRoundsHalvesToEven) {
  WindowMeasures m = OpeningWindow();
  m.sheetHeight = 275;
  // 275 - (h - 31.75) + 10: 126.5 gives 126, 125.5 gives 126, 124.6 gives 125.
  for (const auto& [innerHeight, maximum] : {std::pair{190.25, 126}, std::pair{191.25, 126}, std::pair{192.15, 125}}) {
    m.innerHeight = innerHeight;
    WindowLayout layout;
    ASSERT_TRUE(LayoutMainWindow(m, layout));
    EXPECT_EQ(layout.scrollMaximum, maximum) << innerHeight;
  }
}

TEST(WindowLayoutTest, TooSmallWindowsMoveNothing) {
  // Each pair is too narrow or too short, including all zero. A refused layout must leave the
  // output untouched, so a preset sheetTop of 99 has to survive.
  for (const auto& [width, height] : {std::pair{10589.0, 8000.0}, std::pair{12000.0, 6299.0}, std::pair{0.0, 0.0}}) {
    WindowMeasures m = OpeningWindow();
    m.outerWidthTwips = width;
    m.outerHeightTwips = height;
    WindowLayout layout;
    layout.sheetTop = 99;
    EXPECT_FALSE(LayoutMainWindow(m, layout));
    EXPECT_EQ(layout.sheetTop, 99);
  }
}

TEST(WindowLayoutTest, ScrollingMovesTheSheetOneMillimetreAUnit) {
  // Each scroll unit moves the sheet up by one: top - value + 5.
  EXPECT_DOUBLE_EQ(ScrollSheetArea(31.75, 0), 36.75);
  EXPECT_DOUBLE_EQ(ScrollSheetArea(31.75, 10), 26.75);
  EXPECT_DOUBLE_EQ(ScrollSheetArea(31.75, 141), 31.75 - 141 + 5);
}

}  // namespace
}  // namespace ostrel
