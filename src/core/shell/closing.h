#pragma once

#include <QString>
#include <QStringList>

namespace ostrel {

struct AppState;
struct DataLocations;
class Prompter;
class SheetEditing;

// How the window is being closed: by the clerk (the close button, Alt+F4, Ctrl+Q), who can be
// asked, or by a signal (Ctrl+C in a terminal, SIGTERM, SIGHUP at the session's end), when
// nobody can be.
enum class CloseRequest { ByUser, BySignal };

// Whether the window may close. Unsaved edits make the clerk's close ask first ("No" keeps the
// window open); a close by a signal keeps them as a recovery copy in the first of its places that
// takes it, and says on standard error where, when that is not the settings folder, or that no
// place took it.
bool MayClose(const AppState& state, CloseRequest request, Prompter& prompter);

// Whether another sheet may take the open one's place in the window: unsaved edits make the clerk
// agree first (No is the default answer).
bool MayReplaceSheet(const AppState& state, Prompter& prompter);

// The recovery copy of the sheet: a tag file in the settings folder.
QString RecoveryCopyPath(const QString& settingsFolder);

// Where a recovery copy is kept, in this order: the settings folder, then the data root (a
// hidden file), then the user's temporary folder, for when the others cannot take it.
QStringList RecoveryCopyPlaces(const DataLocations& locations);

// At start-up, after the blank sheet: each recovery copy left by a signal, wherever it is, is
// offered, opened on a yes (the sheet then holds unsaved edits), and removed either way. A copy
// that cannot be removed is noted as offered (in the first of the places that takes the note)
// and not offered again.
void OfferRecoveryCopy(AppState& state, Prompter& prompter, SheetEditing& editing);

}  // namespace ostrel
