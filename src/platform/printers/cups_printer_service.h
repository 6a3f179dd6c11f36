#pragma once

#include "printing/paged_print_surface.h"
#include "printing/printer_backend.h"

#include <cups/cups.h>

#include <map>

namespace ostrel {

// The installed printers as CUPS lists them (through Qt), with the exact paper sizes from
// libcups: Qt rounds page sizes to whole points, so 55 x 91 mm and 54.9 x 91 mm would look
// alike through Qt alone.
class CupsPrinterService : public PrinterBackend {
 public:
  CupsPrinterService() = default;
  CupsPrinterService(const CupsPrinterService&) = delete;
  CupsPrinterService& operator=(const CupsPrinterService&) = delete;
  ~CupsPrinterService() override;

  // Asks the printing service afresh; the other questions use the list it got.
  QStringList ListPrinters() override;
  // The default printer until another one is made current.
  QString CurrentPrinterName() override;
  // The printer's device address.
  QString CurrentPrinterPort() override;
  void SetCurrentPrinter(const QString& name) override;
  // Also keeps, for printing, each paper as the printer's driver knows it.
  std::vector<Paper> PaperList(const QString& name, const QString& port) override;

  // The paper of this code on the current printer: A4, or the very paper that the code named
  // when the printer's papers were last listed (the printer was chosen), with the driver's name
  // for it and its unprintable strips. The list is not asked for again: a printer whose papers
  // were never listed has no paper of a listed code.
  PrintPaper PaperFor(PaperCode code);
  // The paper as PaperFor gives it, A4 with the strips Qt knows of the printer, as a print on it
  // takes them.
  PrintPaper PreviewPaperFor(PaperCode code) override;

  // A QPrinter surface on the printer, its papers from PaperFor.
  std::unique_ptr<PrintSurface> SurfaceFor(const QString& printerName) override;

 private:
  // The printers as last listed, fetched when none were yet.
  void RefreshDestinations();
  cups_dest_t* Destination(const QString& name);

  std::map<QString, std::map<PaperCode, PrintPaper>> papers_;  // by printer, as last listed
  QString current_;
  cups_dest_t* destinations_ = nullptr;
  int destinationCount_ = 0;
  bool listed_ = false;
};

}  // namespace ostrel
