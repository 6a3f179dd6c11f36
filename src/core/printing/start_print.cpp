/*
 * Runs a print button and picks the papers a preview draws on. StartPrint refuses when no printers
 * are listed, makes the selected printer current and asks the factory for a surface for it. It
 * then draws the layout, reports any failure through the prompter and puts the editor back on the
 * top-line field. PreviewPapersFor falls back to PDF page sizes when there is no printer or no
 * resolver.
 */
#include "printing/start_print.h"

#include "document/sheet_editing.h"
#include "printing/pdf_paper.h"
#include "printing/print_layouts.h"
#include "printing/print_surface.h"
#include "printing/printer_selection.h"
#include "printing/printer_service.h"
#include "services/prompter.h"
#include "services/window_caption.h"

namespace ostrel {

void StartPrint(PrintKind kind, const TagSheet& sheet, QString& leftMarginText, QString& topMarginText, bool frames,
                ColourValue background, PrintContext context) {
  const int tag = sheet.currentTag;
  if (context.printers.entries.isEmpty()) {
    context.prompter.Ask(Notice(QStringLiteral("プリンタが接続されていないため、印刷できません"), kWindowCaption,
                                MessageIcon::Error));
    return;
  }
  // Done before the surface is made, because the factory is given the service's current printer
  // name.
  MakePrinterCurrent(context.service, context.printers.SelectedName());
  const std::unique_ptr<PrintSurface> surface = context.surfaceFor(context.service.CurrentPrinterName());

  // Card printing needs the card paper code found by CheckCardPaper; without it nothing is printed
  // and no message is shown.
  if (kind == PrintKind::Card && !context.printers.cardPaperCode) return;
  const PrintOptions options = WindowPrintOptions(kind, leftMarginText, topMarginText, frames, background);
  // No surface: the printers were listed, but the printing module that prints on them did not load.
  const bool printed = surface && PrintLayout(kind, sheet, tag, context.printers.cardPaperCode.value_or(0), options,
                                              context.measure, *surface);
  if (!printed) {
    // Without a surface there is no error text, so the message carries only its first line.
    const QString reason = surface ? surface->error() : QString();
    context.prompter.Ask(
        Notice(QStringLiteral("印刷できませんでした。\r\n") + reason, kWindowCaption, MessageIcon::Error));
  }
  context.editing.SelectField(kind == PrintKind::Sheet ? 0 : tag, FieldKind::TopLine);
}

PreviewPapers PreviewPapersFor(PrinterSelection& printers, PrinterService& service, const PaperResolver& printerPapers) {
  if (printers.entries.isEmpty() || !printerPapers) {
    return {[](PaperCode code) { return PrintPaper(PdfPageSize(code)); }, kPdfCardPaper};
  }
  MakePrinterCurrent(service, printers.SelectedName());
  return {printerPapers, printers.cardPaperCode.value_or(0)};
}

}  // namespace ostrel
