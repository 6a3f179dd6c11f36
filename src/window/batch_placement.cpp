/*
 * Builds the row of controls that places a batch's tags and reads it back: a start spin box, a
 * copies spin box and a combo box naming a table column for the copies. A change in any of the
 * three emits Changed. The combo box's first entry stands for no column; SetColumns rebuilds the
 * entries behind it, and copies() maps the chosen name to an index among the table's columns at
 * the moment it is asked.
 */
#include "batch_placement.h"

#include "batch/field_template.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace ostrel {
namespace {

// The first entry of the copies column list; index 0 means the count comes from the copies spin
// box.
const QString kNoCopiesColumn = QStringLiteral("（列から取らない）");

}  // namespace

BatchPlacement::BatchPlacement(QWidget* parent) : QWidget(parent) {
  auto* startCaption = new QLabel(QStringLiteral("開始位置(&S)："), this);
  start_ = new QSpinBox(this);
  start_->setObjectName(QStringLiteral("Start"));
  // The box counts from 1; firstTag makes it a zero-based tag index, so 1 becomes tag 0.
  start_->setRange(1, kTagCount);
  start_->setToolTip(QStringLiteral("1枚目のシートで最初に印刷する値札（左上から右へ1〜10）。使いかけのシートに"));
  startCaption->setBuddy(start_);
  auto* copiesCaption = new QLabel(QStringLiteral("枚数(&N)："), this);
  copies_ = new QSpinBox(this);
  copies_->setObjectName(QStringLiteral("Copies"));
  copies_->setRange(1, kMaxCopies);
  copies_->setSuffix(QStringLiteral("枚ずつ"));
  copiesCaption->setBuddy(copies_);
  copiesColumn_ = new QComboBox(this);
  copiesColumn_->setObjectName(QStringLiteral("CopiesColumn"));
  copiesColumn_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  copiesColumn_->addItem(kNoCopiesColumn);
  copiesColumn_->setToolTip(QStringLiteral("商品ごとの枚数を表の列から取ります（空欄は1枚）"));
  connect(copiesColumn_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index 0 is the no-column entry and -1 an empty list, as while SetColumns clears it; only
    // then does the fixed count apply, so only then is its box enabled.
    copies_->setEnabled(index <= 0);
    emit Changed();
  });
  connect(start_, &QSpinBox::valueChanged, this, &BatchPlacement::Changed);
  connect(copies_, &QSpinBox::valueChanged, this, &BatchPlacement::Changed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : std::initializer_list<QWidget*>{startCaption, start_, copiesCaption, copies_, copiesColumn_}) {
    row->addWidget(widget);
  }
  row->addStretch(1);
}

void BatchPlacement::SetColumns(const QStringList& referable) {
  // Clearing and refilling moves the selection back to the no-column entry, emitting Changed, so a
  // column chosen earlier is not kept.
  copiesColumn_->clear();
  copiesColumn_->addItem(kNoCopiesColumn);
  copiesColumn_->addItems(referable);
}

void BatchPlacement::SetSheetLayout(bool sheet) { start_->setEnabled(sheet); }

int BatchPlacement::firstTag() const { return start_->value() - 1; }

Copies BatchPlacement::copies(const QStringList& tableColumns) const {
  Copies copies;
  copies.count = copies_->value();
  // The count is always filled. The column is set only when an entry past the first is chosen, and
  // a name FindColumn does not find among tableColumns becomes -1.
  if (copiesColumn_->currentIndex() > 0)
    copies.column = FindColumn(copiesColumn_->currentText(), tableColumns, nullptr).value_or(-1);
  return copies;
}

}  // namespace ostrel
