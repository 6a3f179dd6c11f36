/*
 * Turns a checked batch into output in three ways: one printed document of all its pages, one tag
 * file per page, or a single page returned as a sheet to edit. Printing and saving both drive
 * FillBatchPages with a callback that reports progress, does the page's work and returns false to
 * stop the run. The preview source keeps its own copy of the rows and a BatchPages over them, so
 * it can fill any page alone. Both print paths lay the batch out by the job's print kind first, so
 * the page count and the drawing agree.
 */
#include "batch/batch_output.h"

#include "document/file_panel.h"
#include "printing/print_layouts.h"
#include "services/prompter.h"

#include <QFile>

namespace ostrel {
namespace {

// The batch laid out as the job's print kind lays products out.
Batch LaidOutFor(const Batch& batch, PrintKind kind) {
  Batch laidOut = batch;
  laidOut.layout = BatchLayoutFor(kind);
  return laidOut;
}

}  // namespace

BatchResult PrintBatch(const Batch& batch, const BatchPrintJob& job, const TextMeasure& measure,
                       PrintSurface& surface, const BatchProgress& progress) {
  // The page count must come from the relaid batch, since the layout decides whether a page takes
  // ten products or one.
  const Batch laidOut = LaidOutFor(batch, job.kind);
  const int pages = BatchPageCount(laidOut);
  BatchResult result;
  result.outcome = FillBatchPages(
      laidOut, measure,
      [&](const TagSheet& sheet, int page) {
        // Progress is asked before the page is drawn, with the pages done so far; a false answer
        // cancels the run before anything more reaches the surface.
        if (progress && !progress(page, pages)) return false;
        // Only pages after the first start a new surface page, so a batch of 3 pages asks for 2
        // new pages.
        if (page > 0) surface.NewPage();
        DrawLayoutPage(job.kind, sheet, 0, job.cardPaperCode, job.options, measure, surface);
        // A surface error stops the filling just as a cancel does; the error is turned into a
        // refusal below.
        return surface.error().isEmpty();
      },
      &result.problem);
  // The document is ended only when every page was filled; the closing progress call then reports
  // done equal to total.
  if (result.outcome == BatchOutcome::Done && surface.EndDocument()) {
    if (progress) progress(pages, pages);
    return result;
  }
  // A failing printer stops the run as a cancel would, with its reason.
  if (!surface.error().isEmpty()) {
    result.outcome = BatchOutcome::Refused;
    result.problem = surface.error();
  }
  // Every other ending (a cancel, a row that did not fill, a printer error or a failed end)
  // abandons the document.
  surface.AbortDocument();
  return result;
}

BatchPageSource::BatchPageSource(const Batch& batch, std::vector<int> rows, BatchPrintJob job,
                                 const TextMeasure& measure)
    : rows_(std::move(rows)),
      batch_([&] {
        Batch own = LaidOutFor(batch, job.kind);
        // The span points at rows_, which is declared before batch_ and so is already built here;
        // pages_ in turn is built from the finished batch_.
        own.rows = rows_;
        return own;
      }()),
      pages_(batch_),
      job_(job),
      measure_(measure) {}

bool BatchPageSource::DrawPage(int page, PrintSurface& surface, QString* problem) const {
  // Only this page is filled; on failure the problem is set and nothing is drawn.
  const std::optional<TagSheet> sheet = pages_.Page(page, measure_, problem);
  if (sheet) DrawLayoutPage(job_.kind, *sheet, 0, job_.cardPaperCode, job_.options, measure_, surface);
  return sheet.has_value();
}

// The page number is made 1-based, so page 0 under "特売" becomes "特売１".
QString BatchSheetName(const QString& baseName, int page) { return ToFullWidth(baseName + QString::number(page + 1)); }

SavedSheets SaveBatchSheets(const Batch& batch, const TextMeasure& measure, const QString& folder,
                            const QString& baseName, const HeaderLibrary& library, Prompter& prompter,
                            const BatchProgress& progress) {
  SavedSheets saved;
  const int pages = BatchPageCount(batch);
  // The last page gives the longest name, so checking it covers every page; with 12 pages that is
  // page 11, "…１２". With no pages, page 0's name is checked.
  const QString lastName = BatchSheetName(baseName, std::max(pages - 1, 0));
  if (baseName.isEmpty() || !FilePanel::IsEntryName(lastName) || lastName.contains(QChar(0))) {
    saved.result = {BatchOutcome::Refused, QStringLiteral("ファイル名を入力して下さい。")};
    return saved;
  }
  // The last name is the longest.
  if (QFile::encodeName(lastName).size() > kMaxFileNameBytes) {
    saved.result = {BatchOutcome::Refused, kFileNameTooLong};
    return saved;
  }
  // Bad rows are never skipped here, so any row that does not fill refuses the run before a file
  // is touched.
  if (QString why = BatchRefusal(batch, CheckBatchRows(batch), false); !why.isEmpty()) {
    saved.result = {BatchOutcome::Refused, why};
    return saved;
  }
  const std::map<QString, QByteArray> existing = FilesIn(folder);
  // Only one question is asked: the loop stops at the first name that already exists, and a Yes
  // then covers every later existing name too.
  for (int page = 0; page < pages; ++page) {
    const QString name = BatchSheetName(baseName, page);
    if (!existing.contains(name)) continue;
    if (prompter.Ask(ReplaceFileQuestion(name)) != MessageAnswer::Yes) {
      saved.result.outcome = BatchOutcome::Cancelled;
      return saved;
    }
    break;
  }
  bool failed = false;
  saved.result.outcome = FillBatchPages(
      batch, measure,
      [&](const TagSheet& sheet, int page) {
        if (progress && !progress(page, pages)) return false;
        const QString name = BatchSheetName(baseName, page);
        const QString path = folder + u'/' + name;
        const auto listed = existing.find(name);
        // For a name already in the folder, the old path is built from the bytes FilesIn listed
        // for it rather than by re-encoding the name.
        const QByteArray oldPath = listed == existing.end() ? QFile::encodeName(path)
                                                            : QFile::encodeName(folder) + '/' + listed->second;
        // A failed save says why in its own message.
        failed = !SaveSheetFileReplacing(path, oldPath, sheet, library, prompter);
        if (failed) return false;
        ++saved.saved;
        return true;
      },
      &saved.result.problem);
  // A failed save wins over the Cancelled that FillBatchPages reports when the callback returns
  // false.
  if (failed) saved.result.outcome = BatchOutcome::Refused;
  else if (saved.result.outcome == BatchOutcome::Done && progress) progress(pages, pages);
  return saved;
}

std::optional<TagSheet> BatchSheet(const Batch& batch, const TextMeasure& measure, int page, QString* problem) {
  // A BatchPages is built only to count the pages; the out-of-range message gives the page number
  // from 1.
  const BatchPages pages(batch);
  if (page < 0 || page >= pages.PageCount()) {
    if (problem) *problem = QStringLiteral("%1枚目のシートはありません。").arg(page + 1);
    return std::nullopt;
  }
  return pages.Page(page, measure, problem);
}

}  // namespace ostrel
