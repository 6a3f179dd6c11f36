#pragma once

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
  const TagSheet& sheet_;
  int index_;
};

}  // namespace ostrel
