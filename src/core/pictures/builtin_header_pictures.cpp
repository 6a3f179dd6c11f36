/*
 * Paints the built-in header pictures at run time with QPainter. Each index picks one drawing
 * routine together with a ground colour and an accent colour. Every routine first floods the whole
 * canvas with its ground. Shapes are laid out in pixels of the fixed W by H canvas.
 */
#include "pictures/builtin_header_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ostrel {
namespace {

constexpr int W = kBuiltinHeaderWidth;
constexpr int H = kBuiltinHeaderHeight;

const QColor kRed(200, 16, 32);
const QColor kYellow(255, 214, 0);
const QColor kBlue(20, 60, 170);
const QColor kWhite(255, 255, 255);

// Ten vertices, 36° apart, alternate between the outer and the inner radius. They start straight
// above the centre at -90°, since y grows downward, and make a five-pointed star.
QPainterPath Star(QPointF centre, double outer, double inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? outer : inner;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    if (i == 0) path.moveTo(point);
    else path.lineTo(point);
  }
  path.closeSubpath();
  return path;
}

// Red ground, a yellow band along top and bottom and a row of yellow stars.
void DrawStarBanner(QPainter& p, const QColor& ground, const QColor& accent) {
  p.fillRect(0, 0, W, H, ground);
  // Both bands are 6 px high and lie 8 px in from their edge: the lower one ends at H - 14 + 6 = H
  // - 8.
  p.fillRect(0, 8, W, 6, accent);
  p.fillRect(0, H - 14, W, 6, accent);
  // With W = 1200, stars stand at x = 60, 180, ... 1140: ten of them, each centred in its own 120
  // px slot.
  for (int x = 60; x < W; x += 120) p.fillPath(Star(QPointF(x, H / 2.0), 30, 12), accent);
}

// White ground framed by a double red rule, with red dots in the corners.
void DrawFramedRule(QPainter& p, const QColor& ground, const QColor& accent) {
  p.fillRect(0, 0, W, H, ground);
  p.setPen(QPen(accent, 6));
  p.drawRect(QRectF(8, 8, W - 16, H - 16));
  p.setPen(QPen(accent, 2));
  p.drawRect(QRectF(20, 20, W - 40, H - 40));
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  // Dots run from x = 60 while x < W - 40, every 40 px: 60 to 1140, 28 dots along the middle.
  for (int x = 60; x < W - 40; x += 40) p.drawEllipse(QPointF(x, H / 2.0), 6, 6);
}

// Diagonal stripes of the accent colour running across the ground.
void DrawStripes(QPainter& p, const QColor& ground, const QColor& accent) {
  p.fillRect(0, 0, W, H, ground);
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  // Each band is 24 px across and leans H px over the full height, which is 45°. Starting at -H
  // lets the first band reach the left edge at the top.
  for (int x = -H; x < W + H; x += 60) {
    const QPointF band[] = {{double(x), double(H)}, {double(x + 24), double(H)}, {double(x + 24 + H), 0.0}, {double(x + H), 0.0}};
    p.drawPolygon(band, 4);
  }
  // A 44 px band of the ground colour across the middle clears the stripes there.
  p.fillRect(0, H / 2 - 22, W, 44, ground);
}

// Waves of the accent colour over the ground.
void DrawWaves(QPainter& p, const QColor& ground, const QColor& accent) {
  p.fillRect(0, 0, W, H, ground);
  p.setPen(QPen(accent, 7, Qt::SolidLine, Qt::RoundCap));
  for (const double base : {H * 0.3, H * 0.7}) {
    QPainterPath wave;
    wave.moveTo(0, base);
    // Amplitude 12 px and period 150 px, drawn as a polyline sampled every 4 px.
    for (int x = 0; x <= W; x += 4) wave.lineTo(x, base + 12 * std::sin(x * 2 * M_PI / 150));
    p.drawPath(wave);
  }
}

// A checked ribbon of the accent colour along top and bottom.
void DrawCheckedRibbon(QPainter& p, const QColor& ground, const QColor& accent) {
  p.fillRect(0, 0, W, H, ground);
  constexpr int cell = 15;
  for (int x = 0; x < W; x += cell) {
    for (int row = 0; row < 2; ++row) {
      const int top = row * cell;
      if ((x / cell + row) % 2 == 0) {
        p.fillRect(x, top, cell, cell, accent);
        p.fillRect(x, H - 2 * cell + top, cell, cell, accent);
      }
    }
  }
}

}  // namespace

QImage BuiltinHeaderPicture(int index) {
  QImage picture(W, H, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0: DrawStarBanner(painter, kRed, kYellow); break;
    case 1: DrawFramedRule(painter, kWhite, kRed); break;
    case 2: DrawStripes(painter, kRed, kYellow); break;
    case 3: DrawWaves(painter, kBlue, kYellow); break;
    case 4: DrawCheckedRibbon(painter, kYellow, kRed); break;
    // An index outside 0 to 4 gives a plain white picture.
    default: picture.fill(Qt::white); break;
  }
  return picture;
}

}  // namespace ostrel
