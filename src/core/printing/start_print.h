#pragma once

#include "printing/painter_print_surface.h"
#include "printing/print_settings.h"

#include <QString>

#include <functional>
#include <memory>

namespace ostrel {

class PrintSurface;
class PrinterService;
class Prompter;
class SheetEditing;
class TextMeasure;
struct PrinterSelection;
struct TagSheet;

// Makes a print surface for the named printer.
using PrintSurfaceFactory = std::function<std::unique_ptr<PrintSurface>(const QString& printerName)>;

// Everything a print button reads besides the sheet.
struct PrintContext {
  PrinterSelection& printers;
  PrinterService& service;
  PrintSurfaceFactory surfaceFor;
  const TextMeasure& measure;
  SheetEditing& editing;
  Prompter& prompter;
};

// A print button: the chosen printer made current, the layout of the kind drawn on it, then
// the editor back on field 1 (of tag 0 after a sheet, of the printed tag otherwise). The margin
// texts get "." for ",". Without a printer, or when the printing service fails, a message says
// so and the program goes on.
void StartPrint(PrintKind kind, const TagSheet& sheet, QString& leftMarginText, QString& topMarginText, bool frames,
                ColourValue background, PrintContext context);

// The papers a print preview draws on: with a printer, the chosen one is made current and its
// papers are `printerPapers` (its card paper the selection's); without one, or without a way to
// ask for its papers, a PDF file's.
struct PreviewPapers {
  PaperResolver paperFor;
  PaperCode cardPaperCode = 0;
};
PreviewPapers PreviewPapersFor(PrinterSelection& printers, PrinterService& service, const PaperResolver& printerPapers);

}  // namespace ostrel
