/*
 * Shows row issues in a tree under a caption that counts blocking issues and warnings, above a
 * check button that emits CheckRequested and a box read through skipsBadRows. Show replaces the
 * whole list on each call and hides the caption and list together when there are no issues.
 */
#include "row_issue_list.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel {
namespace {

// More lines than a clerk reads; the caption still counts them all.
constexpr std::size_t kListedIssues = 1000;

}  // namespace

RowIssueList::RowIssueList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RowIssues"));
  found_ = new QWidget(this);
  caption_ = new QLabel(found_);
  caption_->setObjectName(QStringLiteral("RowIssuesCaption"));
  list_ = new QTreeWidget(found_);
  list_->setObjectName(QStringLiteral("RowIssueList"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels({QStringLiteral("行"), QStringLiteral("列"), QStringLiteral("値"), QStringLiteral("内容")});
  list_->header()->setStretchLastSection(true);
  list_->setMaximumHeight(110);
  auto* foundLayout = new QVBoxLayout(found_);
  foundLayout->setContentsMargins(0, 0, 0, 0);
  foundLayout->addWidget(caption_);
  foundLayout->addWidget(list_);
  found_->hide();

  auto* check = new QPushButton(QStringLiteral("行を調べる(&C)"), this);
  check->setObjectName(QStringLiteral("CheckRows"));
  check->setAutoDefault(false);
  connect(check, &QPushButton::clicked, this, &RowIssueList::CheckRequested);
  skipBadRows_ = new QCheckBox(QStringLiteral("問題のある行を除いて印刷(&K)"), this);
  skipBadRows_->setObjectName(QStringLiteral("SkipBadRows"));
  skipBadRows_->setToolTip(QStringLiteral("値札にできない行を除いて、残りの行を印刷・保存します"));
  auto* choices = new QHBoxLayout;
  choices->addWidget(check);
  choices->addWidget(skipBadRows_);
  choices->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(found_);
  layout->addLayout(choices);
}

bool RowIssueList::skipsBadRows() const { return skipBadRows_->isChecked(); }

void RowIssueList::Show(const RowIssues& issues) {
  list_->clear();
  // Clear relies on this: an empty list hides the caption and the tree and stops here.
  found_->setVisible(!issues.empty());
  if (issues.empty()) return;
  const auto blocking = std::count_if(issues.begin(), issues.end(), [](const RowIssue& issue) { return issue.blocks; });
  // The caption counts every issue, listed or not: 1,500 issues with 200 blocking give 200 and
  // 1,300, plus a note that the first 1,000 are shown.
  QString caption = QStringLiteral("問題のある値：%1件　注意：%2件").arg(blocking).arg(issues.size() - blocking);
  if (issues.size() > kListedIssues) caption += QStringLiteral("（最初の%1件を表示）").arg(kListedIssues);
  caption_->setText(caption);
  QList<QTreeWidgetItem*> items;
  for (std::size_t i = 0; i < std::min(issues.size(), kListedIssues); ++i) {
    const RowIssue& issue = issues[i];
    // Warnings get a prefix before the reason; blocking issues get none but are drawn dark red in
    // all four columns.
    auto* item = new QTreeWidgetItem({QString::number(issue.fileRow), issue.column, issue.cell,
                                      (issue.blocks ? QString() : QStringLiteral("注意：")) + issue.why});
    item->setToolTip(3, IssueText(issue));
    if (issue.blocks) {
      for (int column = 0; column < 4; ++column) item->setForeground(column, QColor(0xc0, 0, 0));
    }
    items.append(item);
  }
  // The items are built first and then added in one call.
  list_->addTopLevelItems(items);
  // The fourth column stretches over the rest, so only the first three are fitted to their
  // contents.
  for (int column = 0; column < 3; ++column) list_->resizeColumnToContents(column);
}

}  // namespace ostrel
