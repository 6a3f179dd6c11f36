/*
 * Turns key and wheel input into sheet actions. ParseKeyCommand reads a sibling's "code_state"
 * text into a KeyCommand. HandleMainKey lets only Shift+F12 through to ImportMarkerPicture, and
 * only while the marker file exists. For the wheel, WheelDelta picks the turn from an event,
 * WheelSteps::Add gathers deltas into whole steps, and ScrollByWheel turns those steps into a new
 * scroll value.
 */
#include "shell/key_commands.h"

#include "pictures/picture_import.h"
#include "text/text_file.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace ostrel {
namespace {

// One wheel step moves the scroll value by 30, and ScrollSheetArea counts one scroll unit as one
// millimetre.
constexpr int kWheelScrollMm = 30;

// A number of a command rounded to a 16-bit integer; nothing outside its range.
std::optional<int> SixteenBitNumber(QStringView text) {
  // Rounding comes before the range test, so 32767.4 gives 32767, while 32767.6 rounds to 32768
  // and is refused; the bounds are -32768 and 32767.
  const double number = RoundHalfEven(TextToNumber(text));
  if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

std::optional<KeyCommand> ParseKeyCommand(QStringView text) {
  if (text == kNoCommand) return std::nullopt;
  // Only the first "_" splits: everything after it is read as the shift state.
  const qsizetype separator = text.indexOf(u'_');
  if (separator < 0) return std::nullopt;
  const auto keyCode = SixteenBitNumber(text.left(separator));
  const auto shiftState = SixteenBitNumber(text.mid(separator + 1));
  // Both halves must read, so one half out of range drops the whole command.
  if (!keyCode || !shiftState) return std::nullopt;
  return KeyCommand{*keyCode, *shiftState};
}

QString MarkerPictureFile(const QString& settingsFolder) { return settingsFolder + QStringLiteral("/qvapp5m.sys"); }

bool HandleMainKey(int keyCode, int shiftState, const KeyCommandContext& context) {
  // The shift state is compared exactly, so Shift+Ctrl (3) or any other sum does not import.
  if (keyCode != kImportMarkerKeyCode || shiftState != kShiftState) return false;
  if (!QFileInfo::exists(MarkerPictureFile(context.settingsFolder))) return false;
  return ImportMarkerPicture(context);
}

bool ImportMarkerPicture(const KeyCommandContext& context) {
  const auto canvas = FitToHeaderStrip(MarkerPictureFile(context.settingsFolder));
  if (!canvas) return false;
  AddToHeaderLibrary(*canvas, context.library, context.sheet);
  return true;
}

int ScrollByWheel(int value, int maximum, bool enabled, int steps) {
  if (!enabled || steps == 0) return value;
  // The product is taken in long long so a large step count times 30 cannot overflow int before
  // the clamp. With value 100, steps 2 gives 40; steps -5 gives 250, clamped to the maximum.
  const long long moved = value - static_cast<long long>(steps) * kWheelScrollMm;
  return static_cast<int>(std::clamp<long long>(moved, 0, maximum));
}

bool IsEnterKey(int qtKey) { return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter; }

int WheelDelta(int horizontal, int vertical, bool altHeld) {
  return vertical == 0 && altHeld ? horizontal : vertical;
}

int WheelSteps::Add(int delta) {
  // A turn the other way starts afresh.
  if ((delta > 0 && pending_ < 0) || (delta < 0 && pending_ > 0)) pending_ = 0;
  pending_ += delta;
  // Division truncates toward zero, so the remainder keeps the sign of the turn. For example,
  // pending -30 plus -100 is -130: that is one step of -1, with -10 left. A following +40 drops
  // that -10 first and keeps 40.
  const int steps = static_cast<int>(pending_ / kWheelStep);
  pending_ -= steps * kWheelStep;
  return steps;
}

}  // namespace ostrel
