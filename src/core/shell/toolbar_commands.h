#pragma once

#include <QString>

namespace ostrel {

class Prompter;
class SystemServices;

inline const QString kHomePageAddress = QStringLiteral("https://www.quenvar.example/");
inline const QString kGlyphMakerTooltip = QStringLiteral("Glyvane");

// The toolbar buttons, numbered as the window's button array.
enum ToolbarIndex {
  kSettingsButton = 0,
  kManualButton = 1,
  kHomePageButton = 2,
  kProductListButton = 3,
  kPrintButton = 4,
  kGlyphMakerButton = 5,
  kSettingsCloseButton = 6,
  kSaveButton = 9,
  kOpenButton = 10,
  kNewButton = 11,
  kSameFontButton = 15,
  kFilePanelCloseButton = 20,
  kPrintPanelCloseButton = 21,
  kBatchButton = 22,
};

// The container whose hover highlight lights a button: the toolbar (0), the settings panel (1),
// the file panel (2) or the print panel (3), for their close buttons.
int HoverMaskFor(int buttonIndex);

// The manual beside the program.
QString ManualPath(const QString& programFolder);

// "説明書" and "Quenvarホームページへアクセスします": the manual, or the maker's home page, opened
// with the desktop's handler; when the desktop has none, the clerk is told where to find it.
void OpenManual(SystemServices& system, Prompter& prompter);
void OpenHomePage(SystemServices& system, Prompter& prompter);

// "新規": true when the user agrees to discard the sheet (No is the default answer).
bool ConfirmNewSheet(Prompter& prompter);

// Starts the glyph maker from the program folder, which becomes the current folder; when it is
// not installed, offers the maker's home page.
void LaunchGlyphMaker(SystemServices& system, Prompter& prompter, int majorVersion);

}  // namespace ostrel
