/*
 * Turns a batch's chosen table rows into pages of tags. Each row's six field texts come from
 * FillTexts and its number of copies from CopiesOf. CheckBatchRows runs those same steps to
 * collect issues and sort rows into good and left-out. FillBatchPages fills and hands over sheets
 * one after another through a callback, while BatchPages keeps each row's first tag position so
 * any single page can be rebuilt on its own. In TenUp, tag positions start at the batch's
 * firstTag, so the first page can begin part-way down a sheet.
 */
#include "batch/batch_fill.h"

#include "batch/product_table.h"
#include "editing/centring.h"
#include "text/text_file.h"

#include <algorithm>

namespace ostrel {
namespace {

// The texts of the tag that shows a row; nothing when the row does not fill.
std::optional<std::array<QString, 6>> FillTexts(const Batch& batch, int row, RowIssues* issues) {
  std::array<QString, 6> texts;
  bool fills = true;
  for (std::size_t field = 0; field < texts.size(); ++field) {
    auto text = batch.templates[field].Fill(batch.table, row, issues);
    if (!text) {
      fills = false;
      // With an issue list, every field is still filled so that each field's issues are recorded;
      // without one, the first failure is enough.
      if (!issues) break;  // nobody asks for the rest
      continue;
    }
    texts[field] = std::move(*text);
  }
  if (!fills) return std::nullopt;
  return texts;
}

// The number of tags a row gets; nothing when its copies cell holds no number.
std::optional<int> CopiesOf(const Batch& batch, int row) {
  // A negative column means every row gets the same fixed count.
  if (batch.copies.column < 0) return batch.copies.count;
  return ReadCopies(batch.table.Cell(row, batch.copies.column));
}

// Only the TenUp layout can start at a tag other than the first.
int FirstTagOf(const Batch& batch) { return batch.layout == BatchLayout::TenUp ? batch.firstTag : 0; }

// Why a row does not fill: its first blocking issue.
QString RowProblem(const Batch& batch, int row) {
  // A copy of the batch narrowed to this one row, so that CheckBatchRows reports only its issues;
  // the span points at the local row and is used within this call.
  Batch thisRow = batch;
  thisRow.rows = std::span<const int>(&row, 1);
  const BatchCheck check = CheckBatchRows(thisRow);
  const auto blocking =
      std::find_if(check.issues.begin(), check.issues.end(), [](const RowIssue& issue) { return issue.blocks; });
  return blocking == check.issues.end() ? QString() : IssueText(*blocking);
}

}  // namespace

BatchLayout BatchLayoutFor(PrintKind kind) {
  return kind == PrintKind::Sheet ? BatchLayout::TenUp : BatchLayout::OnePerPage;
}

int ProductsPerPage(BatchLayout layout) { return layout == BatchLayout::TenUp ? kTagCount : 1; }

std::optional<int> ReadCopies(QStringView cell) {
  const QString text = ToHalfWidth(cell).trimmed();
  // An empty cell means one copy.
  if (text.isEmpty()) return 1;
  const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  // The three-digit limit keeps toInt in range; "007" gives 7, while "1000" gives 0 and is
  // refused. ToHalfWidth has already turned full-width digits into ASCII.
  const int count = digits && text.size() <= 3 ? text.toInt() : 0;
  if (count < 1 || count > kMaxCopies) return std::nullopt;
  return count;
}

qsizetype BatchTagCount(const Batch& batch) {
  qsizetype tags = FirstTagOf(batch);
  // An unreadable copies cell counts as 1 so that a total exists even for rows that will be
  // refused.
  for (const int row : batch.rows) tags += CopiesOf(batch, row).value_or(1);
  return tags;
}

int BatchPageCount(const Batch& batch) {
  const int perPage = ProductsPerPage(batch.layout);
  // Rounds up: 23 tags at 10 per page gives (23 + 9) / 10 = 3 pages.
  return static_cast<int>((BatchTagCount(batch) + perPage - 1) / perPage);
}

BatchCheck CheckBatchRows(const Batch& batch) {
  BatchCheck check;
  check.goodRows.reserve(batch.rows.size());
  RowIssues rowIssues;
  for (const int row : batch.rows) {
    rowIssues.clear();
    // A short row is recorded as a non-blocking issue and can still fill.
    if (batch.table.IsShortRow(row)) {
      rowIssues.push_back(RowIssue{batch.table.FileRow(row), QString(), QString(),
                                   QStringLiteral("値が列より少ない行です。足りない値は空欄とします。"), false});
    }
    bool fills = FillTexts(batch, row, &rowIssues).has_value();
    // CopiesOf can fail only when a copies column is set, so the column index used below is valid.
    if (!CopiesOf(batch, row)) {
      const QString cell = batch.table.Cell(row, batch.copies.column);
      rowIssues.push_back(RowIssue{batch.table.FileRow(row), batch.table.columns[batch.copies.column], ShownCell(cell),
                                   QStringLiteral("枚数として読めません（1から%1の数）。").arg(kMaxCopies), true});
      fills = false;
    }
    // Two templates may show the same cell: its issue is told once.
    for (auto issue = rowIssues.begin(); issue != rowIssues.end(); ++issue) {
      // Keeps only the first of equal issues, in order.
      if (std::find(rowIssues.begin(), issue, *issue) == issue) check.issues.push_back(*issue);
    }
    if (fills) check.goodRows.push_back(row);
    else check.leftOut.push_back(batch.table.FileRow(row));
  }
  return check;
}

QString BatchRefusal(const Batch& batch, const BatchCheck& check, bool skipBadRows) {
  if (batch.rows.empty()) return QStringLiteral("行が選ばれていません。");
  if (check.leftOut.empty()) return QString();
  // Skipping bad rows is allowed only while at least one good row remains.
  if (skipBadRows && !check.goodRows.empty()) return QString();
  if (check.goodRows.empty()) return QStringLiteral("選んだ行はどれも値札にできません（問題のある行の一覧を見てください）。");
  return QStringLiteral("問題のある行が%1行あります（一覧を見てください）。表を直すか、問題のある行を除いて印刷してください。")
      .arg(check.leftOut.size());
}

QString CheckedRowsText(const BatchCheck& check) {
  const qsizetype good = static_cast<qsizetype>(check.goodRows.size());
  if (check.leftOut.empty()) return QStringLiteral("%1行とも値札にできます。").arg(good);
  return QStringLiteral("%1行を値札にできます。").arg(good) + LeftOutRowsText(check.leftOut);
}

BatchOutcome FillBatchPages(const Batch& batch, const TextMeasure& measure,
                            const std::function<bool(const TagSheet& sheet, int page)>& page, QString* problem) {
  TagSheet sheet = batch.styleSource;
  const int perPage = ProductsPerPage(batch.layout);
  int number = 0;
  int tag = FirstTagOf(batch);
  const auto clearPage = [&] {
    for (Tag& each : sheet.tags) each.texts = {};
  };
  // Centres all tag fields, passes the sheet, clears it and resets tag to 0, so every page after
  // the first starts at its first position; page returning false means stop.
  const auto handOver = [&] {
    for (int each = 0; each < kTagCount; ++each) CenterTagFields(sheet, each, measure);
    const bool goOn = page(sheet, number++);
    clearPage();
    tag = 0;
    return goOn;
  };
  clearPage();
  for (const int row : batch.rows) {
    const auto texts = FillTexts(batch, row, nullptr);
    const auto copies = CopiesOf(batch, row);
    // One row that cannot be filled refuses the whole batch, with that row's first blocking issue
    // as the problem.
    if (!texts || !copies) {
      if (problem) *problem = RowProblem(batch, row);
      return BatchOutcome::Refused;
    }
    for (int copy = 0; copy < *copies; ++copy) {
      sheet.tags[tag++].texts = *texts;
      if (tag == perPage && !handOver()) return BatchOutcome::Cancelled;
    }
  }
  // Hands over the last, partly filled page; a blank trailing page is never sent.
  if (tag > 0 && !handOver()) return BatchOutcome::Cancelled;
  return BatchOutcome::Done;
}

BatchPages::BatchPages(const Batch& batch) : batch_(batch) {
  // The same number of tags for every row needs no list.
  if (batch.copies.column < 0) return;
  // One entry per row plus a final total, so FirstTagOfRow(rows.size()) is the tag count: firstTag
  // 3 and copies 2, 1 give 3, 5, 6.
  firstTags_.reserve(batch.rows.size() + 1);
  qsizetype tag = FirstTagOf(batch);
  for (const int row : batch.rows) {
    firstTags_.push_back(tag);
    tag += CopiesOf(batch, row).value_or(1);
  }
  firstTags_.push_back(tag);
}

qsizetype BatchPages::FirstTagOfRow(qsizetype index) const {
  if (!firstTags_.empty()) return firstTags_[index];
  return FirstTagOf(batch_) + index * batch_.copies.count;
}

qsizetype BatchPages::RowAt(qsizetype tag) const {
  // Positions before the first tag would divide to a negative row, so they are clamped to row 0.
  if (firstTags_.empty()) return std::max<qsizetype>(0, (tag - FirstTagOf(batch_)) / batch_.copies.count);
  // The search leaves out the final total; with 3, 5, 6, tag 4 finds 5 at index 1, so row 0, and
  // tag 1 finds index 0, which clamps to row 0.
  const auto after = std::upper_bound(firstTags_.begin(), firstTags_.end() - 1, tag);
  return std::max<qsizetype>(0, after - firstTags_.begin() - 1);
}

int BatchPages::PageCount() const {
  const int perPage = ProductsPerPage(batch_.layout);
  const qsizetype tags = FirstTagOfRow(static_cast<qsizetype>(batch_.rows.size()));
  return static_cast<int>((tags + perPage - 1) / perPage);
}

std::optional<TagSheet> BatchPages::Page(int page, const TextMeasure& measure, QString* problem) const {
  if (page < 0 || page >= PageCount()) {
    if (problem) *problem = QStringLiteral("%1ページ目はありません。").arg(page + 1);
    return std::nullopt;
  }
  const qsizetype rows = static_cast<qsizetype>(batch_.rows.size());
  const qsizetype perPage = ProductsPerPage(batch_.layout);
  const qsizetype first = page * perPage;
  // The page's last tag position is capped at the total, so a short last page stops early.
  const qsizetype end = std::min(first + perPage, FirstTagOfRow(rows));
  TagSheet sheet = batch_.styleSource;
  for (Tag& each : sheet.tags) each.texts = {};
  // Starts at the row holding the page's first position and goes on while rows begin before the
  // page ends.
  for (qsizetype index = RowAt(first); index < rows && FirstTagOfRow(index) < end; ++index) {
    const int tableRow = batch_.rows[index];
    const auto texts = FillTexts(batch_, tableRow, nullptr);
    if (!texts || !CopiesOf(batch_, tableRow)) {
      if (problem) *problem = RowProblem(batch_, tableRow);
      return std::nullopt;
    }
    // Each row's copies are cut to this page's range, and tag - first gives the place on the
    // sheet; positions before firstTag on the first page stay empty.
    for (qsizetype tag = std::max(FirstTagOfRow(index), first); tag < std::min(FirstTagOfRow(index + 1), end); ++tag)
      sheet.tags[tag - first].texts = *texts;
  }
  for (int each = 0; each < kTagCount; ++each) CenterTagFields(sheet, each, measure);
  return sheet;
}

}  // namespace ostrel
