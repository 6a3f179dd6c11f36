#pragma once

#include "batch/batch_fill.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QSpinBox;

namespace ostrel {

// Where a batch's products go: "開始位置", the tag the first sheet starts at (the sheet layout
// only), and "枚数", the tags of each product, a number or from a column of the table.
class BatchPlacement : public QWidget {
  Q_OBJECT
 public:
  explicit BatchPlacement(QWidget* parent = nullptr);

  // The columns the copies may come from.
  void SetColumns(const QStringList& referable);
  // Only the sheet layout has a start position.
  void SetSheetLayout(bool sheet);

  int firstTag() const;
  // The copies as chosen, the column found among the table's.
  Copies copies(const QStringList& tableColumns) const;

 signals:
  void Changed();

 private:
  QSpinBox* start_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QComboBox* copiesColumn_ = nullptr;
};

}  // namespace ostrel
