#pragma once

#include "batch/batch_fill.h"
#include "printing/page_source.h"
#include "printing/print_settings.h"
#include "printing/print_surface.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ostrel {

class HeaderLibrary;
class Prompter;
class PrintSurface;
class TextMeasure;

// How far a run has come: called before each page with the pages made so far, and once more with
// `done` equal to `total` when the run is through. Returns false to cancel the run.
using BatchProgress = std::function<bool(int done, int total)>;

// What a batch prints: the layout of a print kind (the sheet layout takes ten products a page,
// the others one, through tag 0's styles), with the card paper of a card and the settings'
// margins, frames and background.
struct BatchPrintJob {
  PrintKind kind = PrintKind::Sheet;
  PaperCode cardPaperCode = 0;
  PrintOptions options;
};

struct BatchResult {
  BatchOutcome outcome = BatchOutcome::Done;
  QString problem;  // why it was refused: a row that does not fill, or the printing service's error
};

// Draws every page of the batch on the surface as one document of as many pages, one page held
// at a time, and ends it. The rows should have been checked (CheckBatchRows); when cancelled, or
// when a row does not fill after all, the document is abandoned: nothing is printed and no file
// is written.
BatchResult PrintBatch(const Batch& batch, const BatchPrintJob& job, const TextMeasure& measure,
                       PrintSurface& surface, const BatchProgress& progress = {});

// The pages of a batch as PrintBatch prints them, any one drawn on its own: what the preview of
// a batch shows, a page at a time. It keeps the batch's rows, `rows` in place of the batch's own
// list; the table, the templates and the style source must outlive it.
class BatchPageSource : public PageSource {
 public:
  BatchPageSource(const Batch& batch, std::vector<int> rows, BatchPrintJob job, const TextMeasure& measure);
  BatchPageSource(const BatchPageSource&) = delete;
  BatchPageSource& operator=(const BatchPageSource&) = delete;

  int PageCount() const override { return pages_.PageCount(); }
  bool DrawPage(int page, PrintSurface& surface, QString* problem) const override;

 private:
  std::vector<int> rows_;
  Batch batch_;  // of rows_, laid out as the job's print kind lays products out
  BatchPages pages_;
  BatchPrintJob job_;
  const TextMeasure& measure_;
};

// The name of the n-th sheet (from 0) saved under a base name: the base name and n + 1, in
// full width as the file panel names every file ("特売" gives "特売１", "特売２", …).
QString BatchSheetName(const QString& baseName, int page);

// Saves each page of the batch as a tag file in the folder, named by BatchSheetName. Asks once
// before replacing files of those names ("… は既に存在します。上書き保存しますか？", naming the
// first); No saves nothing and counts as cancelled. A base name that makes no file name, and a
// row that does not fill, are refused with the problem before anything is saved. Each file is
// written whole or not at all; a run cancelled part-way keeps the files saved before it, and
// the result says how many. A save that fails says so in its own message and ends the run as
// refused, with no problem of its own.
struct SavedSheets {
  BatchResult result;
  int saved = 0;
};
SavedSheets SaveBatchSheets(const Batch& batch, const TextMeasure& measure, const QString& folder,
                            const QString& baseName, const HeaderLibrary& library, Prompter& prompter,
                            const BatchProgress& progress = {});

// The n-th page (from 0) of the batch as a sheet to edit by hand, centred as the window centres
// it; nothing, with the problem, when a row does not fill or there is no such page.
std::optional<TagSheet> BatchSheet(const Batch& batch, const TextMeasure& measure, int page, QString* problem);

}  // namespace ostrel
