/*
 * Keeps the print panel's selection in step with the printing service. Choosing an entry writes
 * its name to the printer-name file and makes it the service's current printer. It then rescans
 * that printer's papers for card stock, which decides whether card printing is offered.
 */
#include "printing/printer_selection.h"

#include "printing/printer_service.h"
#include "settings/settings_files.h"

namespace ostrel {

void MakePrinterCurrent(PrinterService& service, const QString& name) {
  if (service.CurrentPrinterName() == name) return;
  if (service.ListPrinters().contains(name)) service.SetCurrentPrinter(name);
}

void CheckCardPaper(PrinterSelection& selection, PrinterService& service) {
  // Cleared first, so a printer without card stock turns card printing off rather than keeping the
  // previous printer's code.
  selection.cardPaperCode.reset();
  for (const Paper& paper : service.PaperList(service.CurrentPrinterName(), service.CurrentPrinterPort())) {
    if (paper.widthTenthsMm == kCardWidthTenthsMm && paper.heightTenthsMm == kCardHeightTenthsMm) {
      selection.cardPaperCode = paper.code;
    }
  }
}

void SelectPrinter(PrinterSelection& selection, int index, PrinterService& service,
                   const QString& printerNameFilePath) {
  if (index < 0 || index >= selection.entries.size()) return;
  selection.selected = index;
  const QString name = selection.SelectedName();
  WritePrinterNameFile(printerNameFilePath, name);
  MakePrinterCurrent(service, name);
  CheckCardPaper(selection, service);
}

}  // namespace ostrel
