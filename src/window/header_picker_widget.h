#pragma once

#include "pictures/header_picker.h"

#include <QWidget>

#include <array>

class QLabel;
class QMenu;
class QScrollBar;

namespace ostrel {

class Prompter;
class SystemServices;
struct TagSheet;

// PicturePic: the header picture picker under the header sample. Four slots show library
// entries from the scroll bar's position; a left press chooses, a right press offers deletion;
// the three labels at its foot start the glyph maker, choose no picture and close it.
class HeaderPickerWidget : public QWidget {
  Q_OBJECT
 public:
  HeaderPickerWidget(HeaderPicker& picker, TagSheet& sheet, Prompter& prompter, SystemServices& system,
                     QWidget* parent);

  // A click on the header sample.
  void TogglePicker();
  // Shows the picker as it stands: shown or hidden, its scroll bar and its four slots.
  void ShowPicker();

  QLabel* slotLabel(int slot) const { return slots_[slot]; }
  QLabel* pickerLabel(PickerLabel label) const { return labels_[static_cast<int>(label)]; }
  QScrollBar* scrollBar() const { return scrollBar_; }
  QMenu* deleteMenu() const { return menu_; }

 signals:
  // Something was chosen: the sheet's header picture may have changed.
  void Chosen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSlots();
  void PressSlot(int slot, Qt::MouseButton button, QPoint globalPosition);
  void ClickLabel(PickerLabel label);

  HeaderPicker& picker_;
  TagSheet& sheet_;
  Prompter& prompter_;
  SystemServices& system_;
  std::array<QLabel*, picker_design::kSlotCount> slots_{};
  std::array<QLabel*, 3> labels_{};
  QScrollBar* scrollBar_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace ostrel
