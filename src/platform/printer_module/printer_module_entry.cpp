// The entry of the printing module (libostrel-printers.so): the CUPS backend. The programs find
// it by the name kPrinterModuleEntry.

#include "printers/cups_printer_service.h"
#include "printing/printer_module.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT ostrel::PrinterBackend* ostrel_new_printer_backend() {
  return new ostrel::CupsPrinterService;
}

static_assert(std::is_same_v<decltype(&ostrel_new_printer_backend), ostrel::PrinterModuleEntry>);
