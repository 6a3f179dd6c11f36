// Dropping a phone photo on the window: a 4000 x 3000 JPEG through to its library entry and the
// ten header strips shown. The real main window runs offscreen in a temporary home folder; the
// printers and message boxes are the test doubles. Prints the median and the slowest of RUNS
// drops, and the process's peak memory (resident set) before the first drop and at the end. The
// photo is made by a child process, so that making it does not count.
//   drop_bench [RUNS]
#include "main_window.h"
#include "shell/fonts.h"
#include "support/fake_command_hook.h"
#include "support/fake_printer_service.h"
#include "support/fake_system_services.h"
#include "support/recording_print_surface.h"
#include "support/scripted_prompter.h"
#include "tag_cell.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace ostrel;

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// A photo-like picture: smooth gradients with fine noise, so the JPEG is as large as a camera's.
QImage Photo() {
  QImage photo(4000, 3000, QImage::Format_RGB32);
  QRandomGenerator noise(7);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) {
      const int n = int(noise.bounded(24));
      line[x] = qRgb((x / 16 + n) % 256, (y / 12 + n) % 256, ((x + y) / 28 + n) % 256);
    }
  }
  return photo;
}

// Writes the photo as a JPEG in a child process; true when it is there.
bool MakePhoto(const QString& path) {
  const pid_t child = fork();
  if (child == 0) _exit(Photo().save(path, "JPEG", 90) ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  QTemporaryDir root;
  const QString photoPath = root.filePath(QStringLiteral("photo.jpg"));
  if (!MakePhoto(photoPath)) return 1;

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  InstallFontSubstitutes();
  std::printf("photo: 4000 x 3000 JPEG, %.1f MB\n", QFileInfo(photoPath).size() / 1e6);

  testing::FakeSystemServices system;
  system.appDataFolder = root.filePath(QStringLiteral("config"));
  system.programFolder = root.filePath(QStringLiteral("Ostrel28"));
  system.driveRoot = root.filePath(QStringLiteral("home")) + u'/';
  system.currentFolder = system.programFolder;
  QDir().mkpath(system.programFolder);
  QDir().mkpath(system.driveRoot);
  testing::FakePrinterService printers;
  printers.AddPrinter(QStringLiteral("A4"), {{2100, 2970}});
  printers.current = QStringLiteral("A4");
  testing::ScriptedPrompter prompter;
  testing::FakeCommandHook hook;
  MainWindow window(
      printers, [](const QString&) { return std::make_unique<testing::RecordingPrintSurface>(); }, system, hook, &prompter);
  window.StartUp();
  window.show();
  QApplication::processEvents();

  const QList<TagCell*> cells = window.findChildren<TagCell*>();
  QImage screen(cells.first()->size(), QImage::Format_RGB32);
  const QPoint onTag = cells.first()->mapTo(&window, cells.first()->rect().center());
  const double before = PeakResidentMiB();

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photoPath)});
    QElapsedTimer timer;
    timer.start();
    QDragEnterEvent enter(onTag, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(onTag, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QDropEvent drop(onTag, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QApplication::processEvents();  // the import runs once the drop has ended
    for (TagCell* cell : cells) {
      QPainter painter(&screen);
      cell->render(&painter);
    }
    times.push_back(timer.nsecsElapsed() / 1e6);
    if (!prompter.asked.empty() || window.state().sheet.headerPicture.width() != 4096) {
      std::fprintf(stderr, "drop_bench: the photo was not imported\n");
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("drop to ten strips shown: median %.0f ms, slowest %.0f ms over %d drops\n", times[times.size() / 2],
              times.back(), runs);
  std::printf("peak resident memory: %.0f MiB before the first drop, %.0f MiB at the end\n", before,
              PeakResidentMiB());
  return 0;
}
