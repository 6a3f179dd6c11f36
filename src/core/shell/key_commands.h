#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ostrel {

class HeaderLibrary;
struct TagSheet;

// The caption of the command mailbox while no command is being handled.
inline const QString kNoCommand = QStringLiteral("SEND");

// Shift+F12: the key that imports the sibling's marker picture.
inline constexpr int kImportMarkerKeyCode = 123;  // F12
inline constexpr int kShiftState = 1;             // Shift 1, Ctrl 2, Alt 4, added up

// A key press as siblings send it: a key code and a shift state.
struct KeyCommand {
  int keyCode = 0;
  int shiftState = 0;

  bool operator==(const KeyCommand&) const = default;
};

// "123_1": the key code before the first "_", the shift state after it, each read as a number
// (blanks ignored) and rounded to a whole number, halves to the even neighbour. Nothing for
// "SEND", for a text without "_" and for a number outside the 16-bit range.
std::optional<KeyCommand> ParseKeyCommand(QStringView text);

// The picture file a sibling leaves in the settings folder for Shift+F12.
QString MarkerPictureFile(const QString& settingsFolder);

// What a key command reads and changes.
struct KeyCommandContext {
  const QString& settingsFolder;
  const HeaderLibrary& library;
  TagSheet& sheet;
};

// The window's key-down rule: Shift+F12 while the marker picture file exists imports it
// (ImportMarkerPicture). Every other key does nothing. True when the header picture changed.
bool HandleMainKey(int keyCode, int shiftState, const KeyCommandContext& context);

// The marker picture becomes the next library entry and the header picture of all tags; the
// file stays. A file that cannot be read as a picture changes nothing. True when imported.
bool ImportMarkerPicture(const KeyCommandContext& context);

// The standard size of one wheel step (a notch of an ordinary mouse wheel).
inline constexpr int kWheelStep = 120;

// Wheel steps moving the sheet: 30 mm each, away from the user towards the top. The scroll
// bar's new value, within 0 and its maximum; the value unchanged while the bar is disabled.
int ScrollByWheel(int value, int maximum, bool enabled, int steps);

// Enter on the main keyboard or the keypad, whatever shift, control or alt keys are held: it
// moves the editor on, and leaves the size box for the editor.
bool IsEnterKey(int qtKey);

// The wheel's turn in a wheel event's angle delta: the vertical one. With Alt held the toolkit
// reports a vertical turn as a horizontal one; the sheet scrolls by it all the same.
int WheelDelta(int horizontal, int vertical, bool altHeld);

// Turns wheel deltas into whole steps of kWheelStep: a touchpad's many small deltas add up to
// one step, and what is left over waits for the next delta in the same direction.
class WheelSteps {
 public:
  // The whole steps the delta completes, positive away from the user.
  int Add(int delta);

 private:
  long long pending_ = 0;
};

}  // namespace ostrel
