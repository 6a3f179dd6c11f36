/*
 * Converts millimetres and twips to pixels and back at the primary screen's logical vertical DPI.
 * The DPI is read once, with 96 used when there is no screen or it reports none.
 */
#include "window_units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ostrel {

double WindowUnits::PixelsPerInch() {
  static const double dpi = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double value = screen ? screen->logicalDotsPerInchY() : 96.0;
    return value > 0 ? value : 96.0;
  }();
  return dpi;
}

double WindowUnits::MmToPx(double mm) { return mm * PixelsPerInch() / 25.4; }

double WindowUnits::PxToMm(double px) { return px * 25.4 / PixelsPerInch(); }

// The result is rounded to the nearest pixel: 720 twips at 96 dpi is 720 × 96 / 1440 = 48 px.
int WindowUnits::TwipsToPx(double twips) { return static_cast<int>(std::lround(twips * PixelsPerInch() / 1440.0)); }

QRect WindowUnits::TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

}  // namespace ostrel
