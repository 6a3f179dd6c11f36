/*
 * Builds the AppState the window opens with, in a fixed order whose steps feed one another. The
 * settings folder fixes the printer-name file, which RestorePrinterChoice reads only after
 * FillPrinterList has marked the default. The data root fixes the header library, whose first
 * entry is shown before the settings file may name another picture. The sheet is reset before the
 * kept copy is taken and a recovery copy is offered. ShutDown writes back the header picture name
 * and margin texts.
 */
#include "shell/startup.h"

#include "pictures/builtin_header_pictures.h"
#include "pictures/picture_services.h"
#include "printing/printer_service.h"
#include "services/command_hook.h"
#include "services/prompter.h"
#include "services/system_services.h"
#include "settings/settings_files.h"
#include "shell/closing.h"
#include "shell/fonts.h"
#include "shell/version.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ostrel {
namespace {

void FillPrinterList(AppState& state, StartUpServices services) {
  state.printers.entries = services.printers.ListPrinters();
  if (state.printers.entries.isEmpty()) {
    // With no printer, the message is shown and the selection stays as it was.
    services.prompter.Ask(
        Notice(QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされていません"),
               kWindowCaption, MessageIcon::Error));
    return;
  }
  // The default printer's entry is marked here without being selected, so that the printer-name
  // file still holds the remembered printer when it is read next. Without a default printer
  // (common with CUPS) the first one is marked, so that a printer is always chosen.
  state.printers.selected =
      std::max(0, static_cast<int>(state.printers.entries.indexOf(services.printers.CurrentPrinterName())));
}

void RestorePrinterChoice(AppState& state, StartUpServices services) {
  if (state.printers.entries.isEmpty()) return;
  // This is read after FillPrinterList has only marked the default, so the file still holds the
  // last run's choice. A remembered name still in the list wins over the default; a missing file
  // or an unlisted name leaves the default.
  const auto remembered = ReadPrinterNameFile(state.printerNameFilePath);
  int choice = state.printers.selected;
  if (remembered) {
    const int index = static_cast<int>(state.printers.entries.indexOf(*remembered));
    if (index >= 0) choice = index;
  }
  if (choice >= 0) SelectPrinter(state.printers, choice, services.printers, state.printerNameFilePath);
}

void StockNewLibrary(const HeaderLibrary& library) {
  for (int i = 0; i < kBuiltinHeaderPictureCount; ++i) {
    // Built-in picture i is written as entry i + 1, so entries start at 1 as
    // SetInitialHeaderPicture expects. This runs only for a library PrepareHeaderLibrary has just
    // created.
    WriteBmpFile(BuiltinHeaderPicture(i), library.PathOf(HeaderLibrary::EntryName(i + 1)));
  }
}

// The first entry under its own name, showing the picture it holds. A library without a
// readable first entry starts with no picture: a name always names the library file shown.
// True when the entry was read.
bool SetInitialHeaderPicture(AppState& state) {
  const QString name = HeaderLibrary::EntryName(1);
  const auto picture = state.library.ReadEntry(name, true);
  if (picture) {
    state.sheet.SetHeaderPicture(name, *picture);
  } else {
    state.sheet.SetHeaderPicture(kNothing, QImage());
  }
  return picture.has_value();
}

// `shownFromLibrary`: the sheet already shows the picture of the library entry it names, just
// read, which is then not read again.
void RestoreHeaderPicture(AppState& state, const Settings& settings, Prompter& prompter, bool shownFromLibrary) {
  const QString& name = settings.headerPictureName;
  // kNothing in the settings clears the picture even when the first entry was shown.
  if (name == kNothing) {
    state.sheet.SetHeaderPicture(kNothing, QImage());
    return;
  }
  // The same name that SetInitialHeaderPicture just set and read is not read a second time.
  if (shownFromLibrary && name == state.sheet.headerPictureName) return;
  if (const auto picture = state.library.ReadEntry(name, true)) {
    state.sheet.SetHeaderPicture(name, *picture);
    return;
  }
  // A named entry that cannot be read gives the warning, and the sheet falls back to no picture.
  prompter.Ask(Notice(QStringLiteral("前回終了時の見出し画像は削除されています"), kWindowCaption, MessageIcon::Warning));
  state.sheet.SetHeaderPicture(kNothing, QImage());
}

bool ProductListPresent(const AppState& state, SystemServices& system) {
  // The offer needs both "varnet" and "corvana" in the current folder and a product folder that is
  // a directory. productFolder must be set before this runs, as StartUp does just above the call.
  const QDir current(system.CurrentFolder());
  return current.exists(QStringLiteral("varnet")) && current.exists(QStringLiteral("corvana")) &&
         QFileInfo(state.productFolder).isDir();
}

}  // namespace

QString VersionText(int major, int minor) {
  // The minor version is padded to two digits: (3, 7) gives "Ver. 3.07     " and (3, 12) gives
  // "Ver. 3.12     ".
  return QStringLiteral("Ver. %1.%2     ").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

void StartUp(AppState& state, StartUpServices services) {
  // The hook goes in first, and ShutDown removes it.
  services.hook.Install();
  SystemServices& system = services.system;
  const QString programFolder = system.ProgramFolder();

  // The settings folder comes first, because the migration and the printer-name file path both
  // depend on it.
  state.locations.settingsFolder = ResolveSettingsFolder(system.AppDataFolder(), programFolder);
  MigrateSettingsFile(state.locations.settingsFolder);
  state.printerNameFilePath = PrinterNameFilePath(state.locations.settingsFolder, system.ExecutableBaseName());

  FillPrinterList(state, services);
  RestorePrinterChoice(state, services);

  state.versionText = VersionText(kVersionMajor, kVersionMinor);
  state.pickerPlace = PlacePicker(HeaderSampleRectMm());
  state.cardWidthText = QStringLiteral("91");
  state.cardHeightText = QStringLiteral("55");

  state.locations.dataParentFolder = ResolveDataParentFolder(system.DriveRoot());
  state.locations.dataRoot = ResolveDataRoot(state.locations.dataParentFolder);
  state.library = HeaderLibrary(HeaderLibrary::FolderIn(state.locations.dataRoot));
  if (PrepareHeaderLibrary(state.locations.dataRoot) == LibraryPreparation::Created) StockNewLibrary(state.library);
  state.picker.PointAt(state.library);
  state.dataRootCaption = state.locations.dataRoot + u'/';
  // This is kept for RestoreHeaderPicture, so entry 1 is not read twice.
  const bool firstEntryShown = SetInitialHeaderPicture(state);

  state.fontNames = ScreenFontNames();
  // The list is sorted case-insensitively, since AppState keeps fontNames sorted.
  std::sort(state.fontNames.begin(), state.fontNames.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  state.sizeEntries.clear();
  // The sizes are 8 to 24 one by one, then 36 and 48: 19 entries in all.
  for (int size = 8; size <= 24; ++size) state.sizeEntries.append(QString::number(size));
  state.sizeEntries << QStringLiteral("36") << QStringLiteral("48");

  state.locations.settingsFilePath = ChooseSettingsFilePath(state.locations.settingsFolder, programFolder);
  // Without a readable settings file, the first entry's picture and the "0" margins stay.
  if (const auto settings = ReadSettingsFile(state.locations.settingsFilePath)) {
    RestoreHeaderPicture(state, *settings, services.prompter, firstEntryShown);
    state.leftMarginText = settings->leftMarginText;
    state.topMarginText = settings->topMarginText;
  }

  // The reset comes after the header picture is settled and before Keep, so the kept copy is the
  // sheet as reset.
  ResetSheet(state.sheet, services.editing);

  // dataParentFolder is joined here with no separator added.
  state.productFolder = state.locations.dataParentFolder + QStringLiteral("Varnet_Data/登録商品_Data");
  state.productListOffered = ProductListPresent(state, system);

  state.kept.Keep(state.sheet);
  OfferRecoveryCopy(state, services.prompter, services.editing);
}

void ShutDown(const AppState& state, CommandHook& hook, Prompter& prompter) {
  // A failed hook removal is reported, but the settings are still written.
  if (!hook.Remove()) {
    prompter.Ask(Notice(QStringLiteral("エラー：サブクラス化を解除できませんでした"), QStringLiteral("Windows"),
                        MessageIcon::Error));
  }
  WriteSettingsFile(state.locations.settingsFilePath, state.sheet.headerPictureName, state.leftMarginText,
                    state.topMarginText);
}

}  // namespace ostrel
