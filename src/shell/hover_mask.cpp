/*
 * A mouse-transparent overlay placed on a sibling button's geometry, ANDing pale yellow into the
 * pixels beneath so the button shows tinted.
 */
#include "shell/hover_mask.h"

#include <QPainter>

namespace ostrel {

HoverMask::HoverMask(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void HoverMask::Cover(const QWidget* button) {
  setGeometry(button->geometry());
  raise();
  show();
}

void HoverMask::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.fillRect(rect(), QColor(255, 255, 128));
}

}  // namespace ostrel
