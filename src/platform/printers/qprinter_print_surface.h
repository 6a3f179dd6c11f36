#pragma once

#include "printing/paged_print_surface.h"

#include <QPrinter>
#include <QTemporaryDir>

namespace ostrel {

// The print surface on a printer of the printing service, through Qt's QPrinter. Qt writes the
// document into a private file, which goes to the printer as one job once the document is
// ended, and never when it is abandoned.
class QPrinterPrintSurface : public PagedPrintSurface {
 public:
  // Prints to the named printer.
  QPrinterPrintSurface(const QString& printerName, PaperResolver paperFor);

 private:
  bool FinishDocument() override;

  QPrinter& printer_;  // the device, owned by the surface underneath
  QTemporaryDir jobFolder_;
  QString jobFile_;
};

}  // namespace ostrel
