/*
 * Keeps every cell's bytes one after another in a single buffer, with each cell's end offset, and
 * decodes a cell only when it is asked for.
 */
#include "batch/product_table.h"

#include "text/cp932.h"

namespace ostrel {

QString ShownCell(const QString& cell) {
  constexpr qsizetype kShown = 100;
  return cell.size() > kShown ? cell.first(kShown) + u'…' : cell;
}

QString ProductTable::Cell(int row, int column) const {
  const Row& r = rows_[row];
  if (column < 0 || static_cast<quint32>(column) >= r.cellCount) return QString();
  const quint32 index = r.firstCell + static_cast<quint32>(column);
  // A cell starts where the previous stored cell ends, even one of the row before, so the table's
  // first cell starts at 0.
  const quint32 begin = index == 0 ? 0 : cellEnds_[index - 1];
  return Decode(QByteArrayView(bytes_.constData() + begin, cellEnds_[index] - begin));
}

void ProductTable::AddRow(int fileRow, std::span<const std::string> cells, bool isShort) {
  std::size_t count = cells.size();
  while (count > 0 && cells[count - 1].empty()) --count;
  rows_.push_back(Row{static_cast<quint32>(cellEnds_.size()), static_cast<quint32>(count), fileRow, isShort});
  for (std::size_t i = 0; i < count; ++i) {
    bytes_.append(cells[i].data(), static_cast<qsizetype>(cells[i].size()));
    cellEnds_.push_back(static_cast<quint32>(bytes_.size()));
  }
}

QString ProductTable::Decode(QByteArrayView bytes) const {
  return encoding == TableEncoding::Cp932 ? DecodeCp932(bytes) : QString::fromUtf8(bytes);
}

}  // namespace ostrel
