#pragma once

#include "batch/field_template.h"
#include "batch/row_issues.h"
#include "document/tag_sheet.h"
#include "printing/print_settings.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace ostrel {

class ProductTable;
class TextMeasure;

// How a batch's products go onto pages: ten a page for the sheet layout, on tags 0 to 9 in the
// order of the chosen rows; one a page, on tag 0, for a POP or a card.
enum class BatchLayout { TenUp, OnePerPage };
BatchLayout BatchLayoutFor(PrintKind kind);
int ProductsPerPage(BatchLayout layout);

// How many tags each product gets: the same number for every product, or the number in a
// column of its row.
struct Copies {
  int count = 1;
  int column = -1;  // when not -1, the column that gives each row's number
};
inline constexpr int kMaxCopies = 100;

// A copies cell's number: 1 to 100, full-width digits and blanks at either end allowed; an
// empty cell is 1. Nothing for anything else.
std::optional<int> ReadCopies(QStringView cell);

struct Batch {
  Batch(const TagSheet& styleSource, const ProductTable& table, const FieldTemplates& templates,
        std::span<const int> rows, BatchLayout layout, int firstTag = 0, Copies copies = {})
      : styleSource(styleSource),
        table(table),
        templates(templates),
        rows(rows),
        layout(layout),
        firstTag(firstTag),
        copies(copies) {}

  // Styles, header picture and background of every page; its texts are not used.
  const TagSheet& styleSource;
  const ProductTable& table;
  const FieldTemplates& templates;  // read against the table's columns
  std::span<const int> rows;        // the chosen rows, in the order they go onto tags
  BatchLayout layout;
  // The sheet layout's first page starts at this tag, the ones before it left empty, for a
  // label sheet already partly used (0 to 9; the one-a-page layouts start at their tag 0).
  int firstTag = 0;
  Copies copies;
};

// The tags a batch fills (the empty ones before its first tag counted) and its pages; a copies
// cell that holds no number counts as one tag.
qsizetype BatchTagCount(const Batch& batch);
int BatchPageCount(const Batch& batch);

// What checking every chosen row found: the rows that fill, in their order, and every issue,
// those that block and the warnings, in row order. `leftOut` holds the file rows of the rows
// that do not fill.
struct BatchCheck {
  std::vector<int> goodRows;
  std::vector<int> leftOut;
  RowIssues issues;
};
BatchCheck CheckBatchRows(const Batch& batch);

// Says why a checked batch cannot be made as it stands: no row chosen, or rows that do not fill
// (which `skipBadRows` leaves out, when any row fills). Empty when it can.
QString BatchRefusal(const Batch& batch, const BatchCheck& check, bool skipBadRows);

// What a check found, for the clerk: how many rows can be made and which cannot.
QString CheckedRowsText(const BatchCheck& check);

enum class BatchOutcome { Done, Cancelled, Refused };

// Fills the pages one after another and hands each to `page` with its number from 0; `page`
// returns false to cancel. Only one page is held at a time; every tag of it is centred as the
// window centres it, and a tag without a product is empty. The rows should have been checked
// (CheckBatchRows): a row that does not fill after all refuses the batch when it is reached,
// with `problem` naming it, and the pages before it have been handed over.
BatchOutcome FillBatchPages(const Batch& batch, const TextMeasure& measure,
                            const std::function<bool(const TagSheet& sheet, int page)>& page, QString* problem);

// The pages of a batch, any one filled on its own without those before it: what a preview of a
// long batch shows as the clerk pages through it. The batch's table, templates, rows and style
// source must outlive it.
class BatchPages {
 public:
  // Reads every row's copies once when they come from a column.
  explicit BatchPages(const Batch& batch);

  int PageCount() const;
  // Page `page` (from 0) as FillBatchPages hands it over; nothing, with the problem, when there
  // is no such page or a row on it does not fill.
  std::optional<TagSheet> Page(int page, const TextMeasure& measure, QString* problem) const;

 private:
  // Where the row at `index` of the batch's rows has its first tag, counting every tag of the
  // pages from the first page's first tag (the empty ones before the batch's first tag among
  // them); for the index past the last row, the tags of the whole batch.
  qsizetype FirstTagOfRow(qsizetype index) const;
  // The index of the row that has the tag, or the first row for the empty tags before it.
  qsizetype RowAt(qsizetype tag) const;

  Batch batch_;
  // FirstTagOfRow of every index, when the copies come from a column.
  std::vector<qsizetype> firstTags_;
};

}  // namespace ostrel
