#include "batch/batch_fill.h"

#include "batch/product_table.h"
#include "editing/centring.h"

namespace ostrel {
namespace {

// The texts of the tag that shows a row.
std::optional<std::array<QString, 6>> FillTexts(const Batch& batch, int row, int tag, QString* problem) {
  std::array<QString, 6> texts;
  for (std::size_t field = 0; field < texts.size(); ++field) {
    const FieldTemplate& fieldTemplate = batch.templates[field];
    if (fieldTemplate.keepsSheetText()) {
      texts[field] = batch.styleSource.tags[tag].texts[field];
      continue;
    }
    auto text = fieldTemplate.Fill(batch.table, row, problem);
    if (!text) return std::nullopt;
    texts[field] = std::move(*text);
  }
  return texts;
}

}  // namespace

BatchLayout BatchLayoutFor(PrintKind kind) {
  return kind == PrintKind::Sheet ? BatchLayout::TenUp : BatchLayout::OnePerPage;
}

int ProductsPerPage(BatchLayout layout) { return layout == BatchLayout::TenUp ? kTagCount : 1; }

int BatchPageCount(qsizetype products, BatchLayout layout) {
  const int perPage = ProductsPerPage(layout);
  return static_cast<int>((products + perPage - 1) / perPage);
}

QString FindBatchProblem(const Batch& batch) {
  if (batch.rows.empty()) return QStringLiteral("行が選ばれていません。");
  QString first;
  int others = 0;
  for (const int row : batch.rows) {
    QString why;
    if (FillTexts(batch, row, 0, &why)) continue;
    if (first.isEmpty()) {
      first = why;
    } else {
      ++others;
    }
  }
  if (others == 0) return first;
  return first + QStringLiteral("（ほかに%1行あります）").arg(others);
}

BatchOutcome FillBatchPages(const Batch& batch, const TextMeasure& measure,
                            const std::function<bool(const TagSheet& sheet, int page)>& page, QString* problem) {
  if (QString why = FindBatchProblem(batch); !why.isEmpty()) {
    if (problem) *problem = why;
    return BatchOutcome::Refused;
  }
  TagSheet sheet = batch.styleSource;
  const int perPage = ProductsPerPage(batch.layout);
  const int pages = BatchPageCount(static_cast<qsizetype>(batch.rows.size()), batch.layout);
  for (int number = 0; number < pages; ++number) {
    for (int tag = 0; tag < kTagCount; ++tag) {
      const std::size_t product = static_cast<std::size_t>(number) * perPage + tag;
      // Every row was filled once above, so this one fills too.
      sheet.tags[tag].texts = tag < perPage && product < batch.rows.size()
                                  ? FillTexts(batch, batch.rows[product], tag, nullptr).value()
                                  : std::array<QString, 6>{};
      CenterTagFields(sheet, tag, measure);
    }
    if (!page(sheet, number)) return BatchOutcome::Cancelled;
  }
  return BatchOutcome::Done;
}

}  // namespace ostrel
