/*
 * Shows header library entries in a panel of four slots and acts on the sheet when a slot or label
 * is pressed. The entry list is read only when the panel opens, and it bounds both the scroll
 * range and which entries the slots show. Each change of position redraws all four slots. A right
 * press must come before DeleteRememberedEntry, which acts only on the path that press remembered.
 */
#include "pictures/header_picker.h"

#include "document/tag_sheet.h"
#include "services/prompter.h"
#include "shell/toolbar_commands.h"
#include "shell/version.h"

#include <QFile>

#include <algorithm>

namespace ostrel {
namespace {

// 1440 twips to the inch over 25.4 mm to the inch, about 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440 / 25.4;

}  // namespace

QRectF HeaderSampleRectMm() {
  // For example, the left edge of 6720 twips comes to about 118.53 mm.
  return QRectF(kHeaderSampleLeftTwips / kTwipsPerMm, kHeaderSampleTopTwips / kTwipsPerMm,
                kHeaderSampleWidthTwips / kTwipsPerMm, kHeaderSampleHeightTwips / kTwipsPerMm);
}

QString PickerLabelText(PickerLabel label) {
  switch (label) {
    case PickerLabel::Close: return QStringLiteral("閉　じ　る");
    case PickerLabel::NoPicture: return QStringLiteral("画像なし");
    case PickerLabel::GlyphMaker: return QStringLiteral("作成する（Glyvane）");
  }
  return {};
}

QPointF PlacePicker(const QRectF& headerSampleMm) {
  // With the sample at 118.53 by 23.28 mm and 4.50 mm high, the panel goes at about 116.41 by
  // 29.90 mm.
  return QPointF(headerSampleMm.left() - picker_design::kSlotLeft,
                 headerSampleMm.top() + headerSampleMm.height() + picker_design::kSlotLeft);
}

void HeaderPicker::PointAt(const HeaderLibrary& library) { library_ = library; }

void HeaderPicker::TogglePicker() {
  if (shown_) {
    shown_ = false;
    return;
  }
  entries_ = library_.Entries();
  const int count = static_cast<int>(entries_.size());
  // For example, with 6 entries the maximum is 2, and a kept position of 5 comes down to 2.
  scrollEnabled_ = count > picker_design::kSlotCount;
  if (scrollEnabled_) {
    scrollMaximum_ = count - picker_design::kSlotCount;
    position_ = std::min(position_, scrollMaximum_);
  } else {
    // All entries fit: a position kept from a longer list would leave the slots empty.
    position_ = 0;
  }
  shown_ = true;
  FillPickerSlots();
}

void HeaderPicker::SetPosition(int position) {
  // With scrolling off, the upper bound is 0, so every position becomes 0.
  position_ = std::clamp(position, 0, scrollEnabled_ ? scrollMaximum_ : 0);
  FillPickerSlots();
}

int HeaderPicker::EntryAt(int slot) const {
  const int entry = position_ + slot;
  // A slot outside 0 to 3, or past the last entry, gives -1.
  return slot >= 0 && slot < picker_design::kSlotCount && entry < entries_.size() ? entry : -1;
}

void HeaderPicker::FillPickerSlots() {
  for (int k = 0; k < picker_design::kSlotCount; ++k) {
    const int entry = EntryAt(k);
    // Pictures are read at the slot's size, and an empty slot holds a null picture.
    const auto picture = entry >= 0 ? library_.ReadEntryAt(entries_[entry], slotSize_) : std::nullopt;
    slots_[k] = picture.value_or(QImage());
  }
}

bool HeaderPicker::PressSlot(int slot, PickerButton button, TagSheet& sheet) {
  const int entry = EntryAt(slot);
  if (entry < 0) return false;
  switch (button) {
    case PickerButton::Left: {
      // An entry that cannot be read is no picture to choose.
      if (slots_[slot].isNull()) return false;
      // The slot shows a reduced picture, so the entry is read again at header size.
      const auto picture = library_.ReadEntry(entries_[entry], false);
      if (!picture) return false;
      sheet.SetHeaderPicture(entries_[entry], *picture);
      shown_ = false;
      // The result is false even after a choice, because true only asks for the menu.
      return false;
    }
    case PickerButton::Right:
      rememberedPath_ = library_.PathOf(entries_[entry]);
      // A name that is not plain gives an empty path, so no menu is shown.
      return !rememberedPath_.isEmpty();
    case PickerButton::Other:
      return false;
  }
  return false;
}

void HeaderPicker::DeleteRememberedEntry(Prompter& prompter) {
  if (rememberedPath_.isEmpty()) return;
  const Message question{QStringLiteral("この画像を一覧から削除しますか？"), QStringLiteral("削除"),
                         MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes};
  if (prompter.Ask(question) != MessageAnswer::Yes) return;
  // The entry list stays as it was until the panel is opened again.
  QFile::remove(rememberedPath_);
  shown_ = false;
}

void HeaderPicker::ClickLabel(PickerLabel label, TagSheet& sheet, SystemServices& system, Prompter& prompter) {
  switch (label) {
    case PickerLabel::NoPicture:
      sheet.SetHeaderPicture(kNothing, QImage());
      break;
    case PickerLabel::GlyphMaker:
      LaunchGlyphMaker(system, prompter, kVersionMajor);
      break;
    case PickerLabel::Close:
      break;
  }
  // Every label hides the panel, Close included.
  shown_ = false;
}

}  // namespace ostrel
