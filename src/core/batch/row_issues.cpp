/*
 * Formats row issues as Japanese message lines: the place, the cell and the reason of each, a
 * capped list with the count of the rest, and a summary of the rows left out.
 */
#include "batch/row_issues.h"

#include <QStringList>

namespace ostrel {

QString IssueText(const RowIssue& issue) {
  QString place = QStringLiteral("%1行目").arg(issue.fileRow);
  // The column and cell parts are each left out when empty, giving "5行目：…" for a whole-row issue.
  if (!issue.column.isEmpty()) place += QStringLiteral("「%1」").arg(issue.column);
  if (!issue.cell.isEmpty()) place += QStringLiteral("の「%1」").arg(issue.cell);
  return place + QStringLiteral("：") + issue.why;
}

QStringList IssueLines(const RowIssues& issues, int shown) {
  QStringList lines;
  const auto count = static_cast<qsizetype>(issues.size());
  for (qsizetype i = 0; i < std::min<qsizetype>(count, shown); ++i)
    lines.append((issues[i].blocks ? QString() : QStringLiteral("注意：")) + IssueText(issues[i]));
  // With 12 issues and shown 10, ten lines come first, then "ほかに2件あります。".
  if (count > shown) lines.append(QStringLiteral("ほかに%1件あります。").arg(count - shown));
  return lines;
}

QString LeftOutRowsText(const std::vector<int>& fileRows) {
  if (fileRows.empty()) return QString();
  constexpr std::size_t kNamed = 20;
  QStringList named;
  for (std::size_t i = 0; i < std::min(fileRows.size(), kNamed); ++i) named.append(QString::number(fileRows[i]));
  QString list = named.join(u'、');
  if (fileRows.size() > kNamed) list += QStringLiteral("ほか");
  return QStringLiteral("問題のある%1行（%2行目）を除きました。").arg(fileRows.size()).arg(list);
}

}  // namespace ostrel
