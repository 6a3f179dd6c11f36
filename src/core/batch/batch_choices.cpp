/*
 * Builds the text a batch template uses to name a column or a price, picks the rows a batch takes,
 * and assembles a batch job from the window's settings. ColumnReference writes the price options
 * that PriceTemplate then places into each shop form.
 */
#include "batch/batch_choices.h"

#include <algorithm>

namespace ostrel {

QStringList ReferableColumns(const QStringList& columns) {
  QStringList referable;
  for (const QString& column : columns) {
    // A name with any character that IsReferenceSyntax flags is skipped; a duplicated name drops
    // every one of its copies, because count exceeds 1 for each.
    if (column.isEmpty() || std::any_of(column.begin(), column.end(), IsReferenceSyntax)) continue;
    if (columns.count(column) == 1) referable.append(column);
  }
  return referable;
}

QString ColumnReference(const QString& column, const std::optional<PriceFormat>& price, const QStringList& tableColumns) {
  QStringList options;
  // The rounding is written only when a tax is set: a nonzero fixed rate, or a rate column index
  // of 0 or more.
  const bool taxed = price && (price->taxRate != 0 || price->rateColumn >= 0);
  if (taxed) {
    // With rateColumn 2 and tableColumns[2] "税率" this gives "税込=税率"; with no rate column and
    // taxRate 8, "税込8".
    options.append(price->rateColumn >= 0 ? QStringLiteral("税込=") + tableColumns.value(price->rateColumn)
                                          : QStringLiteral("税込%1").arg(price->taxRate));
    options.append(price->rounding == Rounding::Down     ? QStringLiteral("切捨て")
                   : price->rounding == Rounding::HalfUp ? QStringLiteral("四捨五入")
                                                         : QStringLiteral("切上げ"));
  }
  if (price && price->thousandsSeparators) options.append(QStringLiteral("桁区切り"));
  // With no option set, only the column name is written, as in "{商品名}".
  if (options.isEmpty()) return u'{' + column + u'}';
  return u'{' + column + u':' + options.join(u',') + u'}';
}

QString PriceTemplate(const QString& column, const PriceFormat& price, PriceForm form, const QStringList& tableColumns) {
  const QString total = ColumnReference(column, price, tableColumns);
  // Without a tax, every form collapses to the plain amount.
  if (price.taxRate == 0 && price.rateColumn < 0) return total;
  // The pre-tax price read as a price, so that a cell written "¥980" shows as the total does.
  const QString preTax = u'{' + column +
                         (price.thousandsSeparators ? QStringLiteral(":本体,桁区切り}") : QStringLiteral(":本体}"));
  switch (form) {
    case PriceForm::Amount: return total;
    case PriceForm::TotalTaxIncluded: return total + QStringLiteral("円(税込)");
    case PriceForm::TotalWithPreTax: return total + QStringLiteral("円(本体") + preTax + QStringLiteral("円)");
    case PriceForm::PreTaxThenTotal: return QStringLiteral("本体") + preTax + QStringLiteral("円 税込") + total + u'円';
  }
  return total;
}

QString RateMarkReference(const QString& rateColumn, const QString& mark) {
  return u'{' + rateColumn + QStringLiteral(":軽減=") + mark + u'}';
}

std::vector<int> ChosenRows(RowChoice choice, const std::vector<bool>& ticked, const std::function<bool(int row)>& shown) {
  // Kept as long as a preview is open: no room to spare.
  std::vector<int> rows;
  // For Ticked the reserve is the exact count; for Shown it is the table size, an upper bound that
  // shrink_to_fit trims once the loop is done.
  rows.reserve(choice == RowChoice::Ticked ? std::count(ticked.begin(), ticked.end(), true) : ticked.size());
  for (int row = 0; row < static_cast<int>(ticked.size()); ++row) {
    // A ticked row is taken whether or not shown would keep it.
    if (choice == RowChoice::Ticked ? ticked[row] : shown(row)) rows.push_back(row);
  }
  rows.shrink_to_fit();
  return rows;
}

BatchPrintJob WindowBatchJob(PrintKind kind, QString leftMarginText, QString topMarginText, bool frames,
                             ColourValue background, PaperCode cardPaper) {
  BatchPrintJob job;
  job.kind = kind;
  job.cardPaperCode = cardPaper;
  job.options = WindowPrintOptions(kind, leftMarginText, topMarginText, frames, background);
  return job;
}

}  // namespace ostrel
