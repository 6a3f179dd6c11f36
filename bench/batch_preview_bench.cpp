// The batch dialog with a 10,000-row product table: the time from the chosen file to its first
// rows painted in the dialog's table view, and, apart, the whole table in the view after them. The
// dialog runs offscreen; the table is written to a temporary folder first.
#include "offscreen_batch_dialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
  using namespace ostrel;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("products.csv"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write("コード,商品名,産地,規格,売価\r\n");
    for (int row = 0; row < 10000; ++row) {
      file.write(QStringLiteral("%1,\"特選 商品 %2, 季節限定\",北海道,一箱二キロ,%3\r\n")
                     .arg(4900000000000 + row).arg(row).arg(100 + row % 5000).toUtf8());
    }
  }

  std::vector<double> preview, whole;
  for (int run = 0; run < 20; ++run) {
    OffscreenBatchDialog offscreen(folder.path());
    BatchDialog& dialog = offscreen.dialog();
    QTableView* view = &offscreen.view();
    QElapsedTimer timer;
    timer.start();
    dialog.OpenTable(path);
    view->viewport()->repaint();  // the first rows painted
    preview.push_back(timer.nsecsElapsed() / 1e6);
    timer.restart();
    // The whole table, read on another thread meanwhile.
    while (view->model()->rowCount() < 10000 && timer.elapsed() < 10000) QApplication::processEvents();
    whole.push_back(timer.nsecsElapsed() / 1e6);
    if (view->model()->rowCount() != 10000) {
      std::fprintf(stderr, "the whole table holds %d rows\n", view->model()->rowCount());
      return 1;
    }
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::printf("10,000-row table, first rows shown: median %.1f ms, slowest %.1f ms (of %zu runs)\n", median(preview),
              *std::max_element(preview.begin(), preview.end()), preview.size());
  std::printf("the whole table read after them: median %.1f ms\n", median(whole));
  return 0;
}
