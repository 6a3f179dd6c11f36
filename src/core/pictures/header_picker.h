#pragma once

#include "pictures/header_library.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace ostrel {

class Prompter;
class SystemServices;
struct TagSheet;

// The header sample (Image3) in the toolbar band, in twips of the window.
inline constexpr double kHeaderSampleLeftTwips = 6720;
inline constexpr double kHeaderSampleTopTwips = 1320;
inline constexpr double kHeaderSampleWidthTwips = 2565;
inline constexpr double kHeaderSampleHeightTwips = 255;
QRectF HeaderSampleRectMm();

// The picker panel (PicturePic) and its elements, in millimetres within the panel.
namespace picker_design {
inline constexpr double kWidth = 53.18;
inline constexpr double kHeight = 36.60;
inline constexpr int kSlotCount = 4;
inline constexpr double kSlotLeft = 2.12;
inline constexpr std::array<double, kSlotCount> kSlotTops = {2.12, 8.47, 14.82, 21.17};
inline constexpr double kSlotWidth = 45.24;
inline constexpr double kSlotHeight = 4.50;
inline constexpr QRectF kScrollBar{48.68, 0, 4.50, 27.78};
// LabelPic(0) "閉　じ　る", LabelPic(1) "画像なし", LabelPic(2) "作成する（Glyvane）".
inline constexpr double kLabelLeft = -2.12;
inline constexpr double kLabelWidth = 55.30;
inline constexpr double kLabelHeight = 4.50;
inline constexpr std::array<double, 3> kLabelTops = {35.98, 31.75, 27.52};
}  // namespace picker_design

enum class PickerLabel { Close = 0, NoPicture = 1, GlyphMaker = 2 };
QString PickerLabelText(PickerLabel label);

inline const QString kDeleteEntryMenuText = QStringLiteral("一覧から削除する(&D)");

// The panel's top-left corner in the window, in millimetres: its first slot lines up under the
// header sample, and its top edge lies as far below the sample as the slot lies inside it.
QPointF PlacePicker(const QRectF& headerSampleMm);

enum class PickerButton { Left, Right, Other };

// The header picture picker: four library entries at a time from scroll position p, a choice
// of entry, of no picture, the deletion of an entry and the glyph maker.
class HeaderPicker {
 public:
  // FilePic: the library whose entries the picker lists, read at each opening.
  void PointAt(const HeaderLibrary& library);
  const HeaderLibrary& library() const { return library_; }

  // The size in pixels a slot shows its picture at: the pictures are read at that size.
  void SetSlotSize(QSize pixels) { slotSize_ = pixels; }

  // A click on the header sample: hides a shown panel, or reads the library again and shows it
  // at the scroll position kept (brought back to 0 when all entries fit).
  void TogglePicker();

  // The scroll bar moved: the slots follow.
  void SetPosition(int position);

  // A mouse button pressed on slot k. The left button makes the slot's entry, read whole, the
  // sheet's header picture and hides the panel; the right button remembers the entry for
  // deletion and answers true, the menu to be shown. An empty slot does nothing.
  bool PressSlot(int slot, PickerButton button, TagSheet& sheet);

  // The menu item: asks, and on Yes deletes the remembered entry and hides the panel. The
  // sheet's header picture stays, even when it came from that entry.
  void DeleteRememberedEntry(Prompter& prompter);

  // A click on one of the three labels at the foot of the panel.
  void ClickLabel(PickerLabel label, TagSheet& sheet, SystemServices& system, Prompter& prompter);

  void Hide() { shown_ = false; }

  bool shown() const { return shown_; }
  const QStringList& entries() const { return entries_; }
  int position() const { return position_; }
  bool scrollEnabled() const { return scrollEnabled_; }
  int scrollMaximum() const { return scrollMaximum_; }
  // What slot k shows: the entry's picture at the slot's size, or a null picture for no entry
  // or one that cannot be read.
  const QImage& slotPicture(int slot) const { return slots_[slot]; }
  const QString& rememberedPath() const { return rememberedPath_; }

 private:
  void FillPickerSlots();
  // The entry slot k shows, or -1.
  int EntryAt(int slot) const;

  HeaderLibrary library_;
  QStringList entries_;
  bool shown_ = false;
  int position_ = 0;
  bool scrollEnabled_ = false;
  int scrollMaximum_ = 0;
  QSize slotSize_{171, 17};  // 45.24 by 4.50 mm at 96 pixels to the inch, until told
  std::array<QImage, picker_design::kSlotCount> slots_;
  QString rememberedPath_;
};

}  // namespace ostrel
