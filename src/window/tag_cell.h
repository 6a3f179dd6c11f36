#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>

namespace ostrel {

struct TagSheet;

// One tag on screen at its true size: the background, the header strip and the six fields
// drawn from the sheet, each field at its place in its row's style on a transparent ground.
class TagCell : public QWidget {
  Q_OBJECT
 public:
  TagCell(const TagSheet& sheet, int index, QWidget* parent);

  // Millimetres from the top-left corner inside the tag's thin border.
  static double BorderMm();

 signals:
  // A mouse press, at millimetres inside the border.
  void Pressed(int index, QPointF pointMm);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The header picture scaled to the strip once, not at every paint.
  const QPixmap& HeaderStrip(QSize size);

  const TagSheet& sheet_;
  int index_;
  QPixmap strip_;
  qint64 stripSource_ = 0;
};

}  // namespace ostrel
