// A product table with one cell of 20 MB among 100 ordinary rows, as a broken export or a pasted
// file leaves it: the time and peak memory (VmHWM) of reading it with ReadProductTable and of
// checking its rows, then the batch dialog on it (offscreen): the longest the event loop stood
// still from choosing the file until the whole table is in the view, and the time of each of ten
// keys typed into the filter. Goals: read in under 1 s and 150 MB, no stall over 100 ms.
//   huge_cell_bench
#include "batch/batch_fill.h"
#include "batch/field_template.h"
#include "batch/table_reader.h"
#include "offscreen_batch_dialog.h"
#include "process_memory.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

using namespace ostrel;

constexpr int kRows = 100;

// How long the event loop stood still at most: a timer due every millisecond notes the gaps.
class StallWatch {
 public:
  StallWatch() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    longest_ = 0;
    clock_.start();
    timer_.start();
  }
  // Also the time since the last tick, for a stall that is still going on.
  double Longest() {
    Tick();
    return longest_;
  }

 private:
  void Tick() {
    longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
    clock_.restart();
  }
  QTimer timer_;
  QElapsedTimer clock_;
  double longest_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("products.csv"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write("商品名,産地,売価\r\n");
    for (int row = 0; row < kRows; ++row) {
      if (row == 1) file.write("\"" + QByteArray("長").repeated(20 * 1000 * 1000 / 3) + "\",北海道,100\r\n");
      else file.write(QStringLiteral("特選 商品 %1,北海道,%2\r\n").arg(row).arg(100 + row).toUtf8());
    }
  }
  std::printf("table of %.1f MB, one cell of 20 MB\n", QFile(path).size() / 1e6);

  // The peak counted from here: writing the file is not the reading's.
  ResetPeakMemory();
  const double before = StatusMiB("VmHWM:");
  QElapsedTimer timer;
  timer.start();
  const TableReading reading = ReadProductTable(path);
  const double readMs = timer.nsecsElapsed() / 1e6;
  if (reading.error) {
    std::printf("refused in %.0f ms: %s\n", readMs, qPrintable(reading.error->message));
  } else {
    std::printf("read in %.0f ms; peak memory %.0f MiB (%.0f MiB before)\n", readMs, StatusMiB("VmHWM:"), before);
    const auto templates = ParseFieldTemplates({"", "{商品名}", "{産地}", "", "", "{売価:税込8}"},
                                               reading.table.columns, nullptr);
    std::vector<int> rows(reading.table.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    const TagSheet sheet;
    timer.restart();
    const BatchCheck check = CheckBatchRows(Batch{sheet, reading.table, *templates, rows, BatchLayout::TenUp});
    std::printf("rows checked in %.1f ms: %zu good, first issue: %s\n", timer.nsecsElapsed() / 1e6,
                check.goodRows.size(), check.issues.empty() ? "none" : qPrintable(IssueText(check.issues[0])));
  }

  OffscreenBatchDialog offscreen(folder.path());
  BatchDialog& dialog = offscreen.dialog();
  QTableView* view = &offscreen.view();
  StallWatch stalls;
  stalls.Start();
  QTimer::singleShot(0, &dialog, [&] { dialog.OpenTable(path); });
  timer.restart();
  while (view->model()->rowCount() < kRows && timer.elapsed() < 60000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  std::printf("dialog: whole table shown after %.0f ms (%d rows); longest stall %.1f ms\n", timer.nsecsElapsed() / 1e6,
              view->model()->rowCount(), stalls.Longest());

  auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("Filter"));
  double slowestKey = 0;
  for (const QString& typed : QStringLiteral("特選 商品 1").split(QString())) {
    if (typed.isEmpty()) continue;
    timer.restart();
    filter->insert(typed);
    view->viewport()->repaint();
    slowestKey = std::max(slowestKey, timer.nsecsElapsed() / 1e6);
  }
  std::printf("filter \"%s\": slowest key %.1f ms, %d rows shown\n", qPrintable(filter->text()), slowestKey,
              view->model()->rowCount());
  return 0;
}
