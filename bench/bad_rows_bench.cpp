// Every bad row of a 100,000-row product table found and listed, as the batch does before it
// prints anything: the table (code page 932, as Excel saves it, one row in ten bad and one in
// fifty with a price of 0) is read with ReadProductTable, then CheckBatchRows checks every row
// against templates that show the name, the price before tax, the reduced rate's mark and the
// price with tax at each row's rate from its rate column, and IssueLines lists the issues as
// ostrel-print tells them. Prints the time of the read and of the check (the first check, and
// the median of more), and the peak resident memory (VmHWM) before reading, after it and after
// the check. Goals: the check under 1 s, and no higher peak than the read's.
//   bad_rows_bench [RUNS]
#include "batch/batch_fill.h"
#include "batch/field_template.h"
#include "batch/product_table.h"
#include "batch/row_issues.h"
#include "batch/table_reader.h"
#include "document/tag_sheet.h"
#include "process_memory.h"
#include "text/cp932.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

using namespace ostrel;

constexpr int kRows = 100000;

// Writes the products row by row, so that making them raises no peak of memory. Row r (from 0):
// on every tenth row, from the eighth, a price or a rate that is none, four kinds in turn; on
// every fiftieth, from the fourth, a price of 0. The file's size, or -1 when it was not written.
qint64 WriteTable(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return -1;
  const char* const rates[] = {"8", "10", "8%", "１０％", "軽減", "標準"};
  file.write(EncodeCp932(u"JANコード,商品名,産地,売価,税率\r\n"));
  for (int r = 0; r < kRows; ++r) {
    QString price = QString::number(98 + (r * 37) % 2900);
    QString rate = QString::fromUtf8(rates[r % 6]);
    if (r % 10 == 7) {
      switch (r / 10 % 4) {
        case 0: price = QStringLiteral("時価"); break;
        case 1: price.clear(); break;
        case 2: rate = QStringLiteral("不明"); break;
        case 3: rate.clear(); break;
      }
    } else if (r % 50 == 3) {
      price = QStringLiteral("0");
    }
    file.write(EncodeCp932(QStringLiteral("%1,北海道産 馬鈴薯 %2,北海道,%3,%4\r\n")
                               .arg(4900000000000 + r).arg(r).arg(price, rate)));
  }
  return file.flush() && file.error() == QFileDevice::NoError ? file.size() : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("products.csv"));
  const qint64 fileBytes = WriteTable(path);
  if (fileBytes < 0) return 1;
  const double peakBefore = StatusMiB("VmHWM:");
  const double before = StatusMiB("VmRSS:");

  QElapsedTimer timer;
  timer.start();
  const TableReading reading = ReadProductTable(path);
  const double readMs = timer.nsecsElapsed() / 1e6;
  if (reading.error || reading.table.rowCount() != kRows) {
    std::fprintf(stderr, "the table was not read whole: %s\n",
                 reading.error ? qUtf8Printable(reading.error->message) : "rows missing");
    return 1;
  }
  const double peakRead = StatusMiB("VmHWM:");
  const double residentRead = StatusMiB("VmRSS:");

  QString problem;
  const auto templates = ParseFieldTemplates(
      {QString(), QStringLiteral("{商品名}"), QStringLiteral("本体{売価:本体,桁区切り}円"), QString(),
       QStringLiteral("{税率:軽減=※}"), QStringLiteral("税込{売価:税込=税率,切捨て,桁区切り}円")},
      reading.table.columns, &problem);
  if (!templates) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(problem));
    return 1;
  }
  const TagSheet sheet;
  std::vector<int> rows(kRows);
  std::iota(rows.begin(), rows.end(), 0);
  const Batch batch{sheet, reading.table, *templates, rows, BatchLayout::TenUp};

  // What ostrel-print does before it prints: check, list, refuse.
  std::vector<double> checkMs;
  qsizetype issues = 0, leftOut = 0, listed = 0;
  double peakChecked = 0, residentChecked = 0;
  for (int run = 0; run < runs; ++run) {
    timer.restart();
    const BatchCheck check = CheckBatchRows(batch);
    const QStringList lines = IssueLines(check.issues, 50);
    const QString refusal = BatchRefusal(batch, check, false);
    checkMs.push_back(timer.nsecsElapsed() / 1e6);
    if (run == 0) {
      peakChecked = StatusMiB("VmHWM:");
      residentChecked = StatusMiB("VmRSS:");
    }
    issues = static_cast<qsizetype>(check.issues.size());
    leftOut = static_cast<qsizetype>(check.leftOut.size());
    listed = lines.size();
    if (refusal.isEmpty()) return 1;
  }
  if (leftOut != kRows / 10 || issues != kRows / 10 + kRows / 50 || listed != 51) {
    std::fprintf(stderr, "found %lld bad rows and %lld issues, listed %lld lines; expected %d, %d and 51\n",
                 static_cast<long long>(leftOut), static_cast<long long>(issues), static_cast<long long>(listed),
                 kRows / 10, kRows / 10 + kRows / 50);
    return 1;
  }

  std::printf("%d rows (%.1f MiB in code page 932), %lld bad rows, %lld issues with the warnings\n", kRows,
              fileBytes / 1048576.0, static_cast<long long>(leftOut), static_cast<long long>(issues));
  std::printf("read: %.0f ms; check and list: first %.0f ms, median of %d %.0f ms (goal under 1000 ms)\n", readMs,
              checkMs.front(), runs, Median(checkMs));
  std::printf("resident memory: %.1f MiB before reading, %.1f MiB read, %.1f MiB checked\n", before, residentRead,
              residentChecked);
  std::printf("peak memory (VmHWM): %.1f MiB before reading, %.1f MiB after reading, %.1f MiB after checking "
              "(goal: no higher)\n",
              peakBefore, peakRead, peakChecked);
  return 0;
}
