#pragma once

#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace ostrel {

class HoverMask;

// PictureOption: the print margins, the frame switch and the fixed card size, with the hints and
// the diagram of the label sheet.
class SettingsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPanel(QWidget* parent);

  QAbstractButton* closeButton() const { return closeButton_; }
  HoverMask* hoverMask() const { return hoverMask_; }
  // TextIchi(0) and TextIchi(1): the left and the top margin as typed.
  QLineEdit* marginBox(int which) const { return textIchi_[which]; }
  // TextMS(0) and TextMS(1): the card's width and height, shown only.
  void ShowCardSize(const QString& width, const QString& height);
  // CheckWaku.
  bool framesChecked() const;

 private:
  QAbstractButton* closeButton_ = nullptr;
  HoverMask* hoverMask_ = nullptr;
  std::array<QLineEdit*, 2> textIchi_{};
  std::array<QLineEdit*, 2> textMS_{};
  QCheckBox* checkWaku_ = nullptr;
};

}  // namespace ostrel
