#pragma once

#include "batch/row_issues.h"

#include <QWidget>

class QLabel;
class QTreeWidget;

namespace ostrel {

// The rows of a batch that cannot be filled, and the warnings, all at once: row, column, the cell
// as written and why, those that block in red. Hidden while there is nothing to list.
class RowIssueList : public QWidget {
  Q_OBJECT
 public:
  explicit RowIssueList(QWidget* parent = nullptr);

  void Show(const RowIssues& issues);
  void Clear() { Show({}); }

 private:
  QLabel* caption_ = nullptr;
  QTreeWidget* list_ = nullptr;
};

}  // namespace ostrel
