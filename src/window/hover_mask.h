#pragma once

#include <QWidget>

namespace ostrel {

// The hover highlight of a container: a pale yellow rectangle that keeps only the colour bits it
// shares with what lies under it, laid over the button under the mouse.
class HoverMask : public QWidget {
  Q_OBJECT
 public:
  explicit HoverMask(QWidget* parent);
  // Covers the button and shows.
  void Cover(const QWidget* button);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ostrel
