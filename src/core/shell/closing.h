#pragma once

#include <QString>

namespace ostrel {

struct AppState;
class Prompter;
class SheetEditing;

// How the window is being closed: by the clerk (the close button, Alt+F4, Ctrl+Q), who can be
// asked, or by a signal (Ctrl+C in a terminal, SIGTERM, SIGHUP at the session's end), when
// nobody can be.
enum class CloseRequest { ByUser, BySignal };

// Whether the window may close. Unsaved edits make the clerk's close ask first ("No" keeps the
// window open); a close by a signal keeps them as a recovery copy in the settings folder.
bool MayClose(const AppState& state, CloseRequest request, Prompter& prompter);

// Whether another sheet may take the open one's place in the window: unsaved edits make the clerk
// agree first (No is the default answer).
bool MayReplaceSheet(const AppState& state, Prompter& prompter);

// The recovery copy of the sheet: a tag file in the settings folder.
QString RecoveryCopyPath(const QString& settingsFolder);

// At start-up, after the blank sheet: a recovery copy left by a signal is offered, opened on a
// yes (the sheet then holds unsaved edits), and removed either way.
void OfferRecoveryCopy(AppState& state, Prompter& prompter, SheetEditing& editing);

}  // namespace ostrel
