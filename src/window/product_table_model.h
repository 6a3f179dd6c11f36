#pragma once

#include "batch/product_table.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace ostrel {

// A product table for a table view: its columns and rows (a long cell cut short), each row's
// number as the file counts it in the vertical header, and a tick box in the first column of
// each row.
class ProductTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows another table, with no row ticked; or, `keepTicks`, the whole of the table whose first
  // rows are shown, whose ticks stay.
  void SetTable(ProductTable table, bool keepTicks = false);
  const ProductTable& table() const { return table_; }
  // One entry a row.
  const std::vector<bool>& ticks() const { return ticks_; }
  // Ticks or unticks the rows for which `chosen` holds, in one change.
  void SetTicks(bool ticked, const std::function<bool(int row)>& chosen);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  ProductTable table_;
  std::vector<bool> ticks_;
};

}  // namespace ostrel
