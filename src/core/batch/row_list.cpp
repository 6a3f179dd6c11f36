#include "batch/row_list.h"

#include "batch/product_table.h"

namespace ostrel {
namespace {

std::optional<int> RowNumber(QStringView text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  return ok && number > 0 ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

std::optional<std::vector<int>> ReadRowList(QStringView list, const ProductTable& table, QString* problem) {
  const auto refuse = [&](const QString& why) -> std::optional<std::vector<int>> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  // File rows rise with the products: the first product at or after a file row is found by a
  // binary search.
  const auto firstProductFrom = [&](int fileRow) {
    int low = 0;
    int high = table.rowCount();
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (table.FileRow(middle) < fileRow) low = middle + 1;
      else high = middle;
    }
    return low;
  };
  // Each range marks where its products begin and end; one pass adds the marks up, so that the
  // list costs the same however many ranges it has and however far they run.
  std::vector<int> starts(table.rowCount() + 1, 0);
  for (const QStringView item : list.split(u',')) {
    const qsizetype dash = item.indexOf(u'-');
    const auto first = RowNumber(dash < 0 ? item : item.left(dash));
    const auto last = dash < 0 ? first : RowNumber(item.mid(dash + 1));
    if (!first || !last || *last < *first)
      return refuse(QStringLiteral("行の指定「%1」が読めません。").arg(item.trimmed()));
    // Past the last product nothing is found, however far the range runs.
    const int lastProductRow = table.rowCount() > 0 ? table.FileRow(table.rowCount() - 1) : 0;
    if (*last > lastProductRow) return refuse(QStringLiteral("%1行目は商品の行ではありません。").arg(*last));
    const int from = firstProductFrom(*first);
    // A range passes over the blank rows within it; a single number must be a product's row.
    if (dash < 0 && (from == table.rowCount() || table.FileRow(from) != *first))
      return refuse(QStringLiteral("%1行目は商品の行ではありません。").arg(*first));
    ++starts[from];
    --starts[firstProductFrom(*last + 1)];
  }
  std::vector<int> rows;
  int covering = 0;
  for (int row = 0; row < table.rowCount(); ++row) {
    covering += starts[row];
    if (covering > 0) rows.push_back(row);
  }
  return rows;
}

}  // namespace ostrel
