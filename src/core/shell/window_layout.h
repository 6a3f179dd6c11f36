#pragma once

namespace ostrel {

// The main window's measures that the layout works from, in millimetres of its inner area
// (the outer size in twips, as the size test reads it).
struct WindowMeasures {
  double outerWidthTwips = 0;
  double outerHeightTwips = 0;
  double innerWidth = 0;
  double innerHeight = 0;
  double sheetWidth = 0;   // the sheet area
  double sheetHeight = 0;
  double scrollBarWidth = 0;
  double printPanelWidth = 0;
  double printPanelHeight = 0;
};

// Where the layout puts things, in millimetres, and the scroll bar's state.
struct WindowLayout {
  double printPanelLeft = 0;
  double printPanelTop = 0;
  double toolbarWidth = 0;  // the toolbar strip and its title strip
  double sheetLeft = 0;
  double sheetTop = 0;
  double scrollBarLeft = 0;
  double scrollBarTop = 0;
  double scrollBarHeight = 0;
  int scrollMaximum = 0;
  int scrollValue = 0;
  bool scrollEnabled = true;
};

// The scroll bar's top: the toolbar's height, 1800 twips.
inline constexpr double kScrollBarTopMm = 31.75;

// Smaller windows (a minimised one too) keep their elements where they are.
inline constexpr double kSmallestLayoutWidthTwips = 10590;
inline constexpr double kSmallestLayoutHeightTwips = 6300;

// Lays the window out for its size; nothing when it is too small to lay out. The sheet goes
// back to its top; when it fits below the toolbar it is centred there and the scroll bar off.
bool LayoutMainWindow(const WindowMeasures& measures, WindowLayout& layout);

// The sheet area's top for a scroll value: one unit is one millimetre.
double ScrollSheetArea(double scrollBarTop, int scrollValue);

}  // namespace ostrel
