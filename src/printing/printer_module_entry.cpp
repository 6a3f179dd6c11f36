// The entry of the printing module (libostrel-printers.so): the CUPS backend.

#include "printing/cups_printer_service.h"
#include "printing/printer_module.h"

extern "C" Q_DECL_EXPORT ostrel::PrinterBackend* ostrel_new_printer_backend() {
  return new ostrel::CupsPrinterService;
}
