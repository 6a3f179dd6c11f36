#pragma once

#include "printing/print_surface.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

class PrinterService;

// The printer list of the print panel, the chosen entry, and whether the chosen printer
// offers card stock.
struct PrinterSelection {
  QStringList entries;  // device names, in the service's order
  int selected = -1;    // index into entries, -1 for none
  std::optional<PaperCode> cardPaperCode;

  QString SelectedName() const { return selected >= 0 && selected < entries.size() ? entries[selected] : QString(); }
  // The card print button is enabled, and its hint shown, exactly while this holds.
  bool CardPrintOffered() const { return cardPaperCode.has_value(); }
};

// Card stock: 55.0 mm wide and 91.0 mm high, standing upright.
inline constexpr int kCardWidthTenthsMm = 550;
inline constexpr int kCardHeightTenthsMm = 910;

// Makes the named printer current unless it already is; a name no printer bears changes nothing.
void MakePrinterCurrent(PrinterService& service, const QString& name);

// Looks for card stock in the current printer's paper list; a later match wins.
void CheckCardPaper(PrinterSelection& selection, PrinterService& service);

// Chooses an entry: remembers it in the printer-name file, makes it current and checks its
// papers. Every selection does all three, also when the printer is already current.
void SelectPrinter(PrinterSelection& selection, int index, PrinterService& service,
                   const QString& printerNameFilePath);

}  // namespace ostrel
