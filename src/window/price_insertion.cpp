/*
 * Builds the text of a price reference or a reduced-rate mark reference from the group's pickers,
 * and emits it through the Insert signal with the index of the price-tag line it goes to. The
 * constructor fills the pickers and lays them out in two rows. SetColumns must fill the two column
 * pickers before either insert button does anything, because both insert methods return without
 * emitting while their column picker is empty. ShowChoices keeps the rounding and form pickers
 * enabled only for a taxed choice, and InsertPrice gathers every picker into a PriceFormat for
 * PriceTemplate.
 */
#include "price_insertion.h"

#include "batch/batch_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel {
namespace {

// The tax choices; the last takes each row's rate from a column.
constexpr int kRateFromColumn = -1;

// Offers six choices, one for each line of a price tag. The current index, 0 to 5, is what Insert
// emits as the field, so a `field` of 5 preselects the sixth line.
QComboBox* FieldChoice(QWidget* parent, const QString& name, int field) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (int each = 0; each < 6; ++each) box->addItem(QStringLiteral("値札の%1行目へ").arg(each + 1));
  box->setCurrentIndex(field);
  return box;
}

}  // namespace

PriceInsertion::PriceInsertion(QWidget* parent) : QGroupBox(QStringLiteral("金額の挿入"), parent) {
  priceColumn_ = new QComboBox(this);
  priceColumn_->setObjectName(QStringLiteral("PriceColumn"));
  priceColumn_->setToolTip(QStringLiteral("税抜きの金額の列"));
  taxRate_ = new QComboBox(this);
  taxRate_->setObjectName(QStringLiteral("TaxRate"));
  // Each item carries its rate in percent as data, which InsertPrice copies into format.taxRate; 0
  // means untaxed.
  taxRate_->addItem(QStringLiteral("税なし"), 0);
  taxRate_->addItem(QStringLiteral("税込 8%"), 8);
  taxRate_->addItem(QStringLiteral("税込 10%"), 10);
  // This item's data, kRateFromColumn, is nonzero, so ShowChoices treats it as taxed and keeps
  // rounding and form enabled.
  taxRate_->addItem(QStringLiteral("税込（税率は列から）"), kRateFromColumn);
  rateColumn_ = new QComboBox(this);
  rateColumn_->setObjectName(QStringLiteral("RateColumn"));
  rateColumn_->setToolTip(QStringLiteral("税率の列（8、10、軽減、標準など）"));
  rounding_ = new QComboBox(this);
  rounding_->setObjectName(QStringLiteral("Rounding"));
  rounding_->addItem(QStringLiteral("切捨て"), static_cast<int>(Rounding::Down));
  rounding_->addItem(QStringLiteral("四捨五入"), static_cast<int>(Rounding::HalfUp));
  rounding_->addItem(QStringLiteral("切上げ"), static_cast<int>(Rounding::Up));
  separators_ = new QCheckBox(QStringLiteral("桁区切り"), this);
  separators_->setObjectName(QStringLiteral("Separators"));
  form_ = new QComboBox(this);
  form_->setObjectName(QStringLiteral("PriceForm"));
  form_->addItem(QStringLiteral("金額だけ"), static_cast<int>(PriceForm::Amount));
  form_->addItem(QStringLiteral("1,078円(税込)"), static_cast<int>(PriceForm::TotalTaxIncluded));
  form_->addItem(QStringLiteral("1,078円(本体980円)"), static_cast<int>(PriceForm::TotalWithPreTax));
  form_->addItem(QStringLiteral("本体980円 税込1,078円"), static_cast<int>(PriceForm::PreTaxThenTotal));
  priceField_ = FieldChoice(this, QStringLiteral("PriceField"), 5);
  auto* insert = new QPushButton(QStringLiteral("挿入"), this);
  insert->setObjectName(QStringLiteral("InsertPrice"));
  insert->setAutoDefault(false);
  connect(insert, &QPushButton::clicked, this, &PriceInsertion::InsertPrice);
  connect(taxRate_, &QComboBox::currentIndexChanged, this, &PriceInsertion::ShowChoices);

  mark_ = new QLineEdit(QStringLiteral("※"), this);
  mark_->setObjectName(QStringLiteral("Mark"));
  mark_->setMaximumWidth(80);
  mark_->setToolTip(QStringLiteral("軽減税率（8%）の行にだけ出す印"));
  markField_ = FieldChoice(this, QStringLiteral("MarkField"), 4);
  auto* insertMark = new QPushButton(QStringLiteral("印を挿入"), this);
  insertMark->setObjectName(QStringLiteral("InsertMark"));
  insertMark->setAutoDefault(false);
  connect(insertMark, &QPushButton::clicked, this, &PriceInsertion::InsertMark);

  auto* rows = new QVBoxLayout(this);
  auto* priceRow = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{priceColumn_, taxRate_, rateColumn_, rounding_, separators_,
                                                         form_, priceField_, insert}) {
    priceRow->addWidget(widget);
  }
  priceRow->addStretch(1);
  auto* markRow = new QHBoxLayout;
  markRow->addWidget(new QLabel(QStringLiteral("軽減税率の印（税率の列から）："), this));
  markRow->addWidget(mark_);
  markRow->addWidget(markField_);
  markRow->addWidget(insertMark);
  markRow->addStretch(1);
  rows->addLayout(priceRow);
  rows->addLayout(markRow);
  // Runs once so that the initial choice, untaxed at index 0, starts with rounding and form
  // disabled.
  ShowChoices();
}

// Both pickers get the same list. If no preferred name is found, Qt leaves the first item current,
// and an empty list leaves both at index -1, which the insert methods treat as nothing to insert.
void PriceInsertion::SetColumns(const QStringList& referable, const QStringList& tableColumns) {
  tableColumns_ = tableColumns;
  for (QComboBox* box : {priceColumn_, rateColumn_}) {
    box->clear();
    box->addItems(referable);
  }
  // Columns named as shops name them are the likely ones.
  const auto preselect = [](QComboBox* box, std::initializer_list<QString> names) {
    // The first name in the given order that the box holds wins; with both 単価 and 金額 present, 単価
    // is chosen.
    for (const QString& name : names) {
      if (const int at = box->findText(name); at >= 0) {
        box->setCurrentIndex(at);
        return;
      }
    }
  };
  preselect(priceColumn_, {QStringLiteral("売価"), QStringLiteral("価格"), QStringLiteral("単価"), QStringLiteral("本体価格"),
                           QStringLiteral("金額")});
  preselect(rateColumn_, {QStringLiteral("税率"), QStringLiteral("税区分")});
}

bool PriceInsertion::RateFromColumn() const { return taxRate_->currentData().toInt() == kRateFromColumn; }

// A rounding and a form go with a tax rate; the rate column serves the mark as well.
void PriceInsertion::ShowChoices() {
  const bool taxed = taxRate_->currentData().toInt() != 0;
  rounding_->setEnabled(taxed);
  form_->setEnabled(taxed);
}

void PriceInsertion::InsertPrice() {
  // With no column to refer to, nothing is emitted; when the rate comes from a column, that picker
  // must be filled too.
  if (priceColumn_->currentIndex() < 0) return;
  if (RateFromColumn() && rateColumn_->currentIndex() < 0) return;
  PriceFormat format;
  // A rate read from a column leaves taxRate at 0 and instead names the column by its place in
  // tableColumns_, which is -1 if the picked name is not among them. A fixed rate sets rateColumn
  // to -1.
  format.taxRate = RateFromColumn() ? 0 : taxRate_->currentData().toInt();
  format.rateColumn = RateFromColumn() ? static_cast<int>(tableColumns_.indexOf(rateColumn_->currentText())) : -1;
  format.rounding = static_cast<Rounding>(rounding_->currentData().toInt());
  format.thousandsSeparators = separators_->isChecked();
  emit Insert(priceField_->currentIndex(),
              PriceTemplate(priceColumn_->currentText(), format, static_cast<PriceForm>(form_->currentData().toInt()),
                            tableColumns_));
}

void PriceInsertion::InsertMark() {
  // The mark needs only the rate column, whatever the tax choice is.
  if (rateColumn_->currentIndex() < 0) return;
  emit Insert(markField_->currentIndex(), RateMarkReference(rateColumn_->currentText(), mark_->text()));
}

}  // namespace ostrel
