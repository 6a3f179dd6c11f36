#pragma once

#include "document/kept_sheet.h"
#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "pictures/header_picker.h"
#include "printing/printer_selection.h"
#include "services/window_caption.h"
#include "settings/data_locations.h"

#include <QString>
#include <QStringList>

namespace ostrel {

class CommandHook;
class Prompter;
class PrinterService;
class SheetEditing;
class SystemServices;

// "Ver. ", the major version, ".", the minor version as at least two digits, five blanks.
QString VersionText(int major, int minor);

// What start-up puts in place and the window shows: the sheet, the folders, the printer list,
// the font and size lists, and the settings panel's values.
struct AppState {
  TagSheet sheet;
  KeptSheet kept;  // the sheet as last opened, saved or made new
  DataLocations locations;
  HeaderLibrary library;
  HeaderPicker picker;
  QPointF pickerPlace;  // the picker panel's top-left corner in the window, mm
  QString printerNameFilePath;
  PrinterSelection printers;
  QString versionText;
  QString cardWidthText;   // TextMS(0)
  QString cardHeightText;  // TextMS(1)
  QString leftMarginText = QStringLiteral("0");
  QString topMarginText = QStringLiteral("0");
  QString dataRootCaption;  // the file panel's folder label
  QStringList fontNames;    // sorted
  QStringList sizeEntries;
  bool productListOffered = false;
  QString productFolder;
};

struct StartUpServices {
  CommandHook& hook;
  Prompter& prompter;
  PrinterService& printers;
  SystemServices& system;
  SheetEditing& editing;
};

// Runs the start-up steps in their fixed order. A step that fails is passed over; the only
// messages are "no printer" and "last header picture deleted", and at the end the offer of a
// recovery copy that a close by a signal left.
void StartUp(AppState& state, StartUpServices services);

// Removes the window hook (a failure is reported) and writes the settings file: the header
// picture name and the two margin texts.
void ShutDown(const AppState& state, CommandHook& hook, Prompter& prompter);

}  // namespace ostrel
