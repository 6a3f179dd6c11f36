/*
 * Presents a ProductTable to Qt views and keeps one tick flag per row in ticks_, shown as a check
 * box in column 0. SetTable resets the model and sizes ticks_ to the table's rows. setData and
 * SetTicks are the only ways ticks change, and each emits dataChanged for the check state.
 */
#include "product_table_model.h"

namespace ostrel {

void ProductTableModel::SetTable(ProductTable table, bool keepTicks) {
  beginResetModel();
  table_ = std::move(table);
  // With keepTicks, rows that remain keep their ticks and added rows start unticked: 100 shown
  // rows grown to 5,000 keep their first 100 ticks.
  if (!keepTicks) ticks_.clear();
  ticks_.resize(table_.rowCount(), false);
  endResetModel();
}

int ProductTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.rowCount(); }

int ProductTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant ProductTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return ShownCell(table_.Cell(index.row(), index.column()));
  if (role == Qt::CheckStateRole && index.column() == 0) return ticks_[index.row()] ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool ProductTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
  ticks_[index.row()] = value.value<Qt::CheckState>() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

void ProductTableModel::SetTicks(bool ticked, const std::function<bool(int row)>& chosen) {
  if (ticks_.empty()) return;
  for (int row = 0; row < static_cast<int>(ticks_.size()); ++row) {
    if (chosen(row)) ticks_[row] = ticked;
  }
  // Sends one change over the whole first column rather than one per row; the empty check above
  // keeps index(-1, 0) from being formed.
  emit dataChanged(index(0, 0), index(static_cast<int>(ticks_.size()) - 1, 0), {Qt::CheckStateRole});
}

Qt::ItemFlags ProductTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) return table_.columns.value(section);
  // The vertical header shows the row's number as the file counts it, not the model's row.
  return table_.FileRow(section);
}

}  // namespace ostrel
