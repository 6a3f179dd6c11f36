/*
 * Shows a HeaderPicker as a white panel of picture slots, a scroll bar and three labels, and turns
 * mouse events on them into calls on the picker. The picker holds the state (shown or not,
 * position, slot pictures); each action calls it first and then redraws from it through ShowPicker
 * or ShowSlots, and presses and label clicks emit Chosen as the sheet may have changed. Mouse
 * events come through this widget's event filter, installed on every slot and label. All geometry
 * is given in millimetres by picker_design and rounded to pixels.
 */
#include "header_picker_widget.h"

#include "window_parts.h"
#include "window_units.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

namespace ostrel {
namespace {

QRect MmRect(double left, double top, double width, double height) {
  const auto px = [](double mm) { return qRound(WindowUnits::MmToPx(mm)); };
  return QRect(px(left), px(top), px(width), px(height));
}

PickerButton ToPickerButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return PickerButton::Left;
    case Qt::RightButton: return PickerButton::Right;
    default: return PickerButton::Other;
  }
}

}  // namespace

HeaderPickerWidget::HeaderPickerWidget(HeaderPicker& picker, TagSheet& sheet, Prompter& prompter,
                                       SystemServices& system, QWidget* parent)
    : QWidget(parent), picker_(picker), sheet_(sheet), prompter_(prompter), system_(system) {
  using namespace picker_design;
  setObjectName(QStringLiteral("PicturePic"));
  resize(MmRect(0, 0, kWidth, kHeight).size());
  Paint(this, Qt::white);

  for (int k = 0; k < kSlotCount; ++k) {
    auto* slot = new QLabel(this);
    slot->setObjectName(QStringLiteral("ImagePic%1").arg(k));
    slot->setGeometry(MmRect(kSlotLeft, kSlotTops[k], kSlotWidth, kSlotHeight));
    slot->setScaledContents(true);
    slot->installEventFilter(this);
    slots_[k] = slot;
  }
  // The picker renders its pictures at the slot size in device pixels: a 100 x 60 px slot at a
  // ratio of 2 asks for 200 x 120. Only the first slot's size is used.
  picker_.SetSlotSize(slots_[0]->size() * devicePixelRatioF());

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName(QStringLiteral("VScrollPic"));
  scrollBar_->setGeometry(MmRect(kScrollBar.left(), kScrollBar.top(), kScrollBar.width(), kScrollBar.height()));
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(1);
  scrollBar_->setTracking(false);  // the slots follow when the thumb is let go, as the sheet does
  // With tracking off this runs when the thumb is released or the track is clicked; the picker
  // takes the position and only the slots are redrawn.
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int position) {
    picker_.SetPosition(position);
    ShowSlots();
  });

  // Back to front as they overlap: "作成する", "画像なし", "閉じる".
  for (const PickerLabel which : {PickerLabel::GlyphMaker, PickerLabel::NoPicture, PickerLabel::Close}) {
    // Each label is stored at its PickerLabel value, not its creation order, so pickerLabel and
    // the event filter can index labels_ by the enum.
    const int index = static_cast<int>(which);
    auto* label = new QLabel(PickerLabelText(which), this);
    label->setObjectName(QStringLiteral("LabelPic%1").arg(index));
    label->setGeometry(MmRect(kLabelLeft, kLabelTops[index], kLabelWidth, kLabelHeight));
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(WindowFont(9));
    label->installEventFilter(this);
    labels_[index] = label;
  }

  menu_ = new QMenu(QStringLiteral("ファイル(&F)"), this);
  // After a deletion the whole picker is redrawn from the picker's state, scroll bar included.
  connect(menu_->addAction(kDeleteEntryMenuText), &QAction::triggered, this, [this] {
    picker_.DeleteRememberedEntry(prompter_);
    ShowPicker();
  });

  // Starts hidden; ShowPicker shows it when the picker says it is shown.
  hide();
}

void HeaderPickerWidget::TogglePicker() {
  picker_.TogglePicker();
  ShowPicker();
}

void HeaderPickerWidget::ShowPicker() {
  {
    // Setting the range and value would emit valueChanged and write the position back into the
    // picker; blocked, the picker's position is just shown. The maximum is set only while
    // scrolling is enabled, so a disabled bar keeps its last range.
    const QSignalBlocker quiet(scrollBar_);
    if (picker_.scrollEnabled()) scrollBar_->setMaximum(picker_.scrollMaximum());
    scrollBar_->setValue(picker_.position());
    scrollBar_->setEnabled(picker_.scrollEnabled());
  }
  ShowSlots();
  // raise puts the picker in front of its siblings each time it is shown.
  if (picker_.shown()) {
    raise();
    show();
  } else {
    hide();
  }
}

void HeaderPickerWidget::ShowSlots() {
  for (int k = 0; k < picker_design::kSlotCount; ++k) {
    const QImage& picture = picker_.slotPicture(k);
    if (picture.isNull()) {
      slots_[k]->clear();
    } else {
      slots_[k]->setPixmap(QPixmap::fromImage(picture));
    }
  }
}

void HeaderPickerWidget::PressSlot(int slot, Qt::MouseButton button, QPoint globalPosition) {
  // A true result asks for the delete menu, which pops up at the press point without waiting; the
  // picker is redrawn and Chosen emitted after every press.
  if (picker_.PressSlot(slot, ToPickerButton(button), sheet_)) menu_->popup(globalPosition);
  ShowPicker();
  emit Chosen();
}

void HeaderPickerWidget::ClickLabel(PickerLabel label) {
  picker_.ClickLabel(label, sheet_, system_, prompter_);
  ShowPicker();
  emit Chosen();
}

bool HeaderPickerWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on a slot acts at once and is consumed; labels act on release instead.
    for (int k = 0; k < picker_design::kSlotCount; ++k) {
      if (watched == slots_[k]) {
        PressSlot(k, mouse->button(), mouse->globalPosition().toPoint());
        return true;
      }
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int i = 0; i < 3; ++i) {
      if (watched == labels_[i] && mouse->button() == Qt::LeftButton &&
          labels_[i]->rect().contains(mouse->position().toPoint())) {
        ClickLabel(static_cast<PickerLabel>(i));
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ostrel
