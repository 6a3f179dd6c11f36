#pragma once

#include "batch/row_issues.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace ostrel {

// The rows of a batch that cannot be filled, and the warnings, all at once: row, column, the cell
// as written and why, those that block in red; the list is hidden while there is nothing in it.
// Under it "行を調べる" asks for a check, and "問題のある行を除いて印刷" lets a run go on
// without the rows that cannot be filled.
class RowIssueList : public QWidget {
  Q_OBJECT
 public:
  explicit RowIssueList(QWidget* parent = nullptr);

  void Show(const RowIssues& issues);
  void Clear() { Show({}); }
  bool skipsBadRows() const;

 signals:
  void CheckRequested();

 private:
  QWidget* found_ = nullptr;  // the caption and the list
  QLabel* caption_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QCheckBox* skipBadRows_ = nullptr;
};

}  // namespace ostrel
