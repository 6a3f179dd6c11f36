#include "hover_mask.h"

#include <QPainter>

namespace ostrel {

HoverMask::HoverMask(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

// The mask keeps its place among its container's children, so what the design puts in front
// of it (the style controls) stays in front.
void HoverMask::Cover(const QWidget* button) {
  setGeometry(button->geometry());
  show();
}

void HoverMask::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.fillRect(rect(), QColor(255, 255, 128));
}

}  // namespace ostrel
