#pragma once

#include <QString>

#include <vector>

namespace ostrel {

// One thing wrong with a product row: where it is, the cell as written, and why. A row with an
// issue that blocks cannot be filled; a warning is told and the row prints all the same.
struct RowIssue {
  int fileRow = 0;  // as ProductTable::FileRow numbers it
  QString column;   // the column's name; empty when the issue is the whole row's
  QString cell;
  QString why;
  bool blocks = true;

  bool operator==(const RowIssue&) const = default;
};

using RowIssues = std::vector<RowIssue>;

// One issue as one line: "4行目「売価」の「時価」：金額として読めません。"
QString IssueText(const RowIssue& issue);

// The issues a line each, warnings after "注意：", the first `shown` of them and then how many
// more there are.
QStringList IssueLines(const RowIssues& issues, int shown);

// Says which rows a run left out: "問題のある3行（65、92、152行目）を除きました。", naming the
// first twenty; empty when none was.
QString LeftOutRowsText(const std::vector<int>& fileRows);

}  // namespace ostrel
