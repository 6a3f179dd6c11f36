#include "printers/qprinter_print_surface.h"

#include <cups/cups.h>

namespace ostrel {

QPrinterPrintSurface::QPrinterPrintSurface(const QString& printerName, PaperResolver paperFor)
    : PagedPrintSurface(std::make_unique<QPrinter>(QPrinter::HighResolution), std::move(paperFor)),
      printer_(static_cast<QPrinter&>(Device())) {
  printer_.setPrinterName(printerName);
  // For a name it does not know (a printer taken away since it was chosen), Qt keeps the printer
  // it had, its default one: the job must not go there.
  if (!printer_.isValid() || printer_.printerName() != printerName)
    Fail(QStringLiteral("プリンタ「%1」が見つかりません").arg(printerName));
  // Qt offsets the painter by the printable area it knows, which is the upright paper's whatever
  // the orientation; the surface places everything from the page's own corner instead.
  printer_.setFullPage(true);
}

bool QPrinterPrintSurface::FinishDocument() {
  // Qt hands the job to CUPS on this thread as the document ends, but does not tell when the
  // printer refused it (one that rejects jobs): libcups' last answer here does, with the server's
  // reason in the user's language, which the clerk is shown.
  const bool refused = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
  if (refused) Fail(QString::fromUtf8(cupsLastErrorString()));
  return !refused && printer_.printerState() != QPrinter::Error;
}

}  // namespace ostrel
