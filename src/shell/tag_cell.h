#pragma once

#include <QWidget>

namespace ostrel {

struct TagSheet;

// One tag on screen at its true size: the background, the header strip and the six fields
// drawn from the sheet, each field at its place in its row's style on a transparent ground.
class TagCell : public QWidget {
  Q_OBJECT
 public:
  TagCell(const TagSheet& sheet, int index, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TagSheet& sheet_;
  int index_;
};

}  // namespace ostrel
