#pragma once

#include "printing/painter_print_surface.h"
#include "printing/print_surface.h"
#include "printing/printer_service.h"

#include <memory>

namespace ostrel {

// The installed printers and printing onto them: what the printing module gives the programs.
class PrinterBackend : public PrinterService {
 public:
  // A surface that prints onto the named printer, on the papers as they were listed when that
  // printer was chosen.
  virtual std::unique_ptr<PrintSurface> SurfaceFor(const QString& printerName) = 0;
  // The paper of a code on the current printer as a print on it has it, with the strips the
  // printer cannot print on: what a preview draws the pages on.
  virtual PrintPaper PreviewPaperFor(PaperCode code) = 0;
};

}  // namespace ostrel
