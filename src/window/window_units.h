#pragma once

#include <QRect>

namespace ostrel {

// Screen units: the window's design is given in twips (1440 to the inch) and in millimetres;
// both become pixels at the screen's logical resolution.
class WindowUnits {
 public:
  static double PixelsPerInch();
  static double MmToPx(double mm);
  static double PxToMm(double px);
  static int TwipsToPx(double twips);
  static QRect TwipsRect(double left, double top, double width, double height);
};

}  // namespace ostrel
