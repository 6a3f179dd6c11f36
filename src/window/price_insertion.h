#pragma once

#include <QGroupBox>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ostrel {

// "金額の挿入": builds a price reference, in the forms shops show prices, and the reduced-rate
// mark, from pickers, and hands each to the template of the chosen field.
class PriceInsertion : public QGroupBox {
  Q_OBJECT
 public:
  explicit PriceInsertion(QWidget* parent = nullptr);

  // The columns a template can name, and every column of the table (a reference names its rate
  // column by its place in them).
  void SetColumns(const QStringList& referable, const QStringList& tableColumns);

 signals:
  void Insert(int field, const QString& text);

 private:
  void InsertPrice();
  void InsertMark();
  void ShowChoices();
  bool RateFromColumn() const;

  QStringList tableColumns_;
  QComboBox* priceColumn_ = nullptr;
  QComboBox* taxRate_ = nullptr;
  QComboBox* rateColumn_ = nullptr;
  QComboBox* rounding_ = nullptr;
  QCheckBox* separators_ = nullptr;
  QComboBox* form_ = nullptr;
  QComboBox* priceField_ = nullptr;
  QLineEdit* mark_ = nullptr;
  QComboBox* markField_ = nullptr;
};

}  // namespace ostrel
