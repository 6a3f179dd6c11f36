// The window's ways to print: the print panel's printer and buttons, their preview, and the
// batch dialog.
#include "main_window.h"

#include "batch_dialog.h"
#include "print_panel.h"
#include "print_preview.h"
#include "printing/page_source.h"
#include "printing/printer_selection.h"
#include "settings_panel.h"

#include <QLineEdit>

namespace ostrel {

void MainWindow::ChoosePrinter(int index) {
  SelectPrinter(state_.printers, index, printers_, state_.printerNameFilePath);
  ShowCardPrint();
}

void MainWindow::ShowCardPrint() {
  picturePrt_->ShowCardPrint(state_.printers.CardPrintOffered());
}

void MainWindow::Print(PrintKind kind) {
  StartPrint(kind, state_.sheet, state_.leftMarginText, state_.topMarginText, pictureOption_->framesChecked(),
             editor_.controls.backColor,
             PrintContext{state_.printers, printers_, surfaceFor_, measure_, editor_, prompter_});
  pictureOption_->marginBox(0)->setText(state_.leftMarginText);
  pictureOption_->marginBox(1)->setText(state_.topMarginText);
}

// The preview holds the window while it is open: it shows the sheet as it stands, and its print
// button prints that.
void MainWindow::OpenPrintPreview(PrintKind kind) {
  const PreviewPapers papers = PreviewPapersFor(state_.printers, printers_, printerPapers_);
  QString left = state_.leftMarginText;
  QString top = state_.topMarginText;
  auto source = std::make_unique<LayoutPageSource>(
      kind, state_.sheet, state_.sheet.currentTag, papers.cardPaperCode,
      WindowPrintOptions(kind, left, top, pictureOption_->framesChecked(), editor_.controls.backColor), measure_);
  if (!preview_) preview_ = new PrintPreview(this);
  preview_->Open(std::move(source), papers.paperFor, [this, kind] { Print(kind); });
}

// The dialog keeps the window's sheet and settings as they stand while it is open: it is modal.
void MainWindow::OpenBatchDialog() {
  auto* dialog = new BatchDialog(
      BatchDialogContext{state_.sheet, measure_, prompter_, state_.printers, printers_, surfaceFor_, state_.library,
                         state_.locations.settingsFolder, state_.locations.dataRoot, state_.leftMarginText,
                         state_.topMarginText, pictureOption_->framesChecked(), editor_.controls.backColor,
                         printerPapers_,
                         [this](const TagSheet& sheet) { return LoadBatchSheet(sheet); }},
      this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// A sheet of a batch replaces the open one's texts and styles; it is not kept, so it counts as
// holding unsaved edits.
bool MainWindow::LoadBatchSheet(const TagSheet& sheet) {
  if (!MayReplaceSheet(state_, prompter_)) return false;
  state_.sheet.tags = sheet.tags;
  state_.sheet.styles = sheet.styles;
  editor_.SelectField(0, FieldKind::TopLine);
  ShowEditing();
  return true;
}

}  // namespace ostrel
