/*
 * Places the panels, sheet and scroll bar from the window's measures. LayoutMainWindow fills the
 * whole layout in one pass, and ScrollSheetArea gives the sheet's top for a scroll value.
 */
#include "shell/window_layout.h"

#include "text/text_file.h"

namespace ostrel {

bool LayoutMainWindow(const WindowMeasures& m, WindowLayout& layout) {
  if (m.outerWidthTwips < kSmallestLayoutWidthTwips || m.outerHeightTwips < kSmallestLayoutHeightTwips) return false;
  layout.printPanelLeft = (m.innerWidth - m.printPanelWidth) / 2;
  layout.printPanelTop = (m.innerHeight - m.printPanelHeight) / 2;
  layout.toolbarWidth = m.innerWidth;
  layout.sheetLeft = (m.innerWidth - m.sheetWidth - m.scrollBarWidth) / 2;
  layout.scrollBarTop = kScrollBarTopMm;
  layout.scrollBarLeft = m.innerWidth - m.scrollBarWidth;
  layout.scrollBarHeight = m.innerHeight - kScrollBarTopMm;
  // For example, a 300 mm sheet in a 200 mm inner height gives a 168.25 mm bar and a maximum of
  // round(141.75) = 142.
  layout.scrollMaximum = static_cast<int>(RoundHalfEven(m.sheetHeight - layout.scrollBarHeight + 10));
  layout.scrollEnabled = true;
  layout.scrollValue = 0;
  layout.sheetTop = ScrollSheetArea(layout.scrollBarTop, 0);
  // A negative maximum means the sheet fits. The bar is set to 10 of 10 and disabled, and the
  // sheet is centred within the bar's height.
  if (layout.scrollMaximum < 0) {
    layout.scrollMaximum = 10;
    layout.scrollValue = 10;
    layout.scrollEnabled = false;
    layout.sheetTop = kScrollBarTopMm + (layout.scrollBarHeight - m.sheetHeight) / 2;
  }
  return true;
}

// The sheet sits 5 mm below the bar's top, so value 0 gives 36.75.
double ScrollSheetArea(double scrollBarTop, int scrollValue) { return scrollBarTop - scrollValue + 5; }

}  // namespace ostrel
