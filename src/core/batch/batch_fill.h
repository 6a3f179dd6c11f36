#pragma once

#include "batch/field_template.h"
#include "document/tag_sheet.h"
#include "printing/print_settings.h"

#include <QString>

#include <functional>
#include <span>

namespace ostrel {

class ProductTable;
class TextMeasure;

// How a batch's products go onto pages: ten a page for the sheet layout, on tags 0 to 9 in the
// order of the chosen rows; one a page, on tag 0, for a POP or a card.
enum class BatchLayout { TenUp, OnePerPage };
BatchLayout BatchLayoutFor(PrintKind kind);
int ProductsPerPage(BatchLayout layout);
int BatchPageCount(qsizetype products, BatchLayout layout);

struct Batch {
  // Styles, header picture and background of every page, and the texts of the fields whose
  // template is empty: a product on tag i keeps the style source's text of tag i.
  const TagSheet& styleSource;
  const ProductTable& table;
  const FieldTemplates& templates;  // read against the table's columns
  std::span<const int> rows;        // the chosen rows, in the order they go onto tags
  BatchLayout layout;
};

// The first reason the batch cannot be made, with how many more rows fail: no row chosen, or a
// cell shown as a price that holds none. Empty when every chosen row fills.
QString FindBatchProblem(const Batch& batch);

enum class BatchOutcome { Done, Cancelled, Refused };

// Fills the pages one after another and hands each to `page` with its number from 0; `page`
// returns false to cancel. Only one page is held at a time. Every chosen row is checked first:
// when FindBatchProblem finds a problem, `problem` tells it and no page is made. On a page, a
// tag without a product is empty, and every tag is centred as the window centres it.
BatchOutcome FillBatchPages(const Batch& batch, const TextMeasure& measure,
                            const std::function<bool(const TagSheet& sheet, int page)>& page, QString* problem);

}  // namespace ostrel
