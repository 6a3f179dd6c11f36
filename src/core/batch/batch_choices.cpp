#include "batch/batch_choices.h"

namespace ostrel {

QStringList ReferableColumns(const QStringList& columns) {
  QStringList referable;
  for (const QString& column : columns) {
    if (column.isEmpty() || column.contains(u'{') || column.contains(u'}') || column.contains(u':')) continue;
    if (columns.count(column) == 1) referable.append(column);
  }
  return referable;
}

QString ColumnReference(const QString& column, const std::optional<PriceFormat>& price) {
  QStringList options;
  if (price && price->taxRate != 0) {
    options.append(QStringLiteral("税込%1").arg(price->taxRate));
    options.append(price->rounding == Rounding::Down     ? QStringLiteral("切捨て")
                   : price->rounding == Rounding::HalfUp ? QStringLiteral("四捨五入")
                                                         : QStringLiteral("切上げ"));
  }
  if (price && price->thousandsSeparators) options.append(QStringLiteral("桁区切り"));
  if (options.isEmpty()) return u'{' + column + u'}';
  return u'{' + column + u':' + options.join(u',') + u'}';
}

std::vector<int> ChosenRows(RowChoice choice, const std::vector<bool>& ticked, const std::function<bool(int row)>& shown) {
  std::vector<int> rows;
  for (int row = 0; row < static_cast<int>(ticked.size()); ++row) {
    if (choice == RowChoice::Ticked ? ticked[row] : shown(row)) rows.push_back(row);
  }
  return rows;
}

BatchPrintJob WindowBatchJob(PrintKind kind, QString leftMarginText, QString topMarginText, bool frames,
                             ColourValue background, PaperCode cardPaper, bool condenseLongTexts) {
  BatchPrintJob job;
  job.kind = kind;
  job.cardPaperCode = cardPaper;
  job.options.frames = frames;
  job.options.background = background;
  job.options.condenseLongTexts = condenseLongTexts;
  if (kind == PrintKind::Sheet || kind == PrintKind::Card) job.options.margins = ReadMargins(leftMarginText, topMarginText);
  return job;
}

}  // namespace ostrel
