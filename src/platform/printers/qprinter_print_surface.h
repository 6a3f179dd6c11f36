#pragma once

#include "printing/paged_print_surface.h"

#include <QPrinter>

namespace ostrel {

// The print surface on a printer of the printing service, through Qt's QPrinter.
class QPrinterPrintSurface : public PagedPrintSurface {
 public:
  // Prints to the named printer.
  QPrinterPrintSurface(const QString& printerName, PaperResolver paperFor);

 private:
  bool FinishDocument() override;

  QPrinter& printer_;  // the device, owned by the surface underneath
};

}  // namespace ostrel
