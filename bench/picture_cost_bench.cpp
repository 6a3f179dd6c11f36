// What reading one picture costs, for the costliest pictures within what the program accepts,
// in every route a picture file takes: start-up showing it as library entry 001, a drop on a
// tag, the picker showing four of it, the sibling's marker picture, and ostrel-print printing a
// sheet with it as the header picture. Each route runs in a program of its own, started afresh
// for each picture; the table gives the route's time (and the processor time it took, which
// says more on a busy machine) and the program's peak memory (resident set) before and after
// it. ostrel-print is measured whole, against a sheet with a small header picture.
//   picture_cost_bench [SECONDS]    at most SECONDS (default 90) for one route
//   picture_cost_bench ROUTE FILE FOLDER   one route, at home in FOLDER (what the table runs)
#include "core/pictures/jpeg_builder.h"
#include "header_picker_widget.h"
#include "main_window.h"
#include "pictures/header_library.h"
#include "pictures/picture_import.h"
#include "process_memory.h"
#include "shell/fonts.h"
#include "support/fake_command_hook.h"
#include "support/fake_printer_service.h"
#include "support/fake_system_services.h"
#include "support/recording_print_surface.h"
#include "support/scripted_prompter.h"
#include "tag_cell.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace ostrel;
using testing::JpegBits;
using testing::JpegScan;
using testing::JpegSegment;

constexpr qint64 kMiB = 1024 * 1024;
// The largest picture file read, and the largest JPEG of more than one scan (the program's own
// bounds; kept here as well, so that the table can be made of the program before them too).
constexpr qint64 kFileBytes = 32 * kMiB;
constexpr qint64 kMultiScanFileBytes = 16 * kMiB;

// ---------------------------------------------------------------------------------------------
// The pictures

// Huffman tables that make coded data as dense in work as it gets: DC difference 0 is the bit
// 0; AC coefficient 1 (run 0, one bit) is the bit 0, end of block 10, an end-of-band run of
// 2^14 or more blocks 110.
QByteArray DenseTables() {
  QByteArray tables;
  tables.append(char(0x00)).append(char(1)).append(15, 0).append(char(0x00));
  tables.append(char(0x10)).append(char(1)).append(char(1)).append(char(1)).append(13, 0);
  return tables.append(char(0x01)).append(char(0x00)).append(char(0xE0));
}

qint64 BlocksOf(QSize size) { return qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8); }

// Baseline: every block's 63 coefficients coded, as many blocks as fit in the file.
QByteArray DenseBaselineJpeg(QSize size) {
  QByteArray bytes = testing::JpegHead(size, false, DenseTables()) + JpegScan(0, 63, 0, 0);
  JpegBits bits;
  const qint64 fitting = std::min(BlocksOf(size), (kFileBytes - 4096) / 16);
  for (qint64 block = 0; block < fitting; ++block) {
    bits.Put(0, 1);
    for (int k = 1; k < 64; ++k) bits.Put(0b01, 2);
  }
  return bytes + bits.Take() + QByteArray("\xFF\xD9", 2);
}

// Progressive: every AC coefficient made 1, then refinement scans giving each a correction bit,
// as many as fit in the file and within `scans`.
QByteArray DenseProgressiveJpeg(QSize size, int scans) {
  const qint64 blocks = BlocksOf(size);
  QByteArray bytes = testing::JpegHead(size, true, DenseTables()) + JpegScan(0, 0, 0, 0);
  {
    JpegBits bits;
    for (qint64 block = 0; block < blocks; ++block) bits.Put(0, 1);
    bytes += bits.Take();
  }
  bytes += JpegScan(1, 63, 0, 1);
  {
    JpegBits bits;
    for (qint64 block = 0; block < blocks; ++block) {
      for (int k = 1; k < 64; ++k) bits.Put(0b00, 2);
    }
    bytes += bits.Take();
  }
  for (int scan = 2; scan < scans && bytes.size() + blocks * 63 / 8 + 4096 < kMultiScanFileBytes; ++scan) {
    bytes += JpegScan(1, 63, 1, 0);
    JpegBits bits;
    for (qint64 block = 0; block < blocks; ++block) {
      if (block % 32767 == 0) {
        bits.Put(0b110, 3);  // the next 32767 blocks end their band at once
        bits.Put(0x3FFF, 14);
      }
      bits.Put(0, 32);
      bits.Put(0, 31);
    }
    bytes += bits.Take();
  }
  return bytes + QByteArray("\xFF\xD9", 2);
}

// A JPEG of 8 x 8 pixels after `bytes` of comments, which the reader turns into text.
QByteArray CommentedJpeg() {
  const QByteArray blank = testing::BlankJpeg(QSize(8, 8));
  QByteArray bytes = blank.left(2);
  const QByteArray comment(65533, 'a');
  while (bytes.size() + 65537 + blank.size() < kFileBytes) bytes += JpegSegment(0xFE, comment);
  return bytes + blank.mid(2);
}

// A photo-like picture: smooth gradients with fine noise.
QImage Photo(QSize size, int noise) {
  QImage photo(size, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) {
      const int n = int(random.bounded(noise));
      line[x] = qRgb((x / 16 + n) % 256, (y / 12 + n) % 256, ((x + y) / 28 + n) % 256);
    }
  }
  return photo;
}

QByteArray Encoded(const QImage& picture, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(picture);
  return bytes;
}

// A photo at the most coefficients a JPEG of more than one scan may keep: progressive, colour
// not subsampled (4:4:4), of the highest quality within the bytes such a file may hold (96 for
// 14 MB), made by ImageMagick, which can write such a file.
QByteArray FinestProgressiveJpeg() {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("finest.jpg"));
  QProcess::execute(QStringLiteral("convert"),
                    {QStringLiteral("-seed"), QStringLiteral("1"), QStringLiteral("-size"), QStringLiteral("5440x4096"),
                     QStringLiteral("plasma:fractal"), QStringLiteral("-sampling-factor"), QStringLiteral("1x1"),
                     QStringLiteral("-interlace"), QStringLiteral("JPEG"), QStringLiteral("-quality"),
                     QStringLiteral("96"), file});
  QFile made(file);
  return made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
}

struct Picture {
  QString name;  // the file's name; what its name ends in decides the drop's route
  QString what;
  std::function<QByteArray()> make;
};

std::vector<Picture> Pictures() {
  return {
      {"scans.jpg", "5790 x 5790, 5000 empty scans (the 50 KB file)",
       [] { return testing::EmptyScansJpeg(QSize(5790, 5790), 5000); }},
      {"photo.jpg", "8000 x 6000 photo, baseline",
       [] { return Encoded(Photo(QSize(8000, 6000), 24), "jpeg", 90); }},
      {"logo.png", "4096 x 4096 PNG", [] { return Encoded(Photo(QSize(4096, 4096), 4), "png"); }},
      {"largest.png", "5792 x 5792 PNG, read whole", [] { return Encoded(Photo(QSize(5792, 5792), 2), "png"); }},
      {"finest.jpg", "5440 x 4096 photo, progressive, colour at full resolution", [] { return FinestProgressiveJpeg(); }},
      {"empty-scans.jpg", "4632 x 4632 grey, 100 empty scans", [] { return testing::EmptyScansJpeg(QSize(4632, 4632), 100); }},
      {"dense-progressive.jpg", "4632 x 4632 grey, 16 MiB of refinement bits",
       [] { return DenseProgressiveJpeg(QSize(4632, 4632), 100); }},
      {"dense-baseline.jpg", "11585 x 11585 grey, 32 MiB of coefficients",
       [] { return DenseBaselineJpeg(QSize(11585, 11585)); }},
      {"comments.jpg", "8 x 8 after 32 MiB of comments", [] { return CommentedJpeg(); }},
  };
}

// ---------------------------------------------------------------------------------------------
// The routes, each in a program of its own

double CpuMs(const rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Wall-clock time and the processor time this program spent meanwhile: on a busy machine the
// second says more of the work.
class Stopwatch {
 public:
  void start() {
    wall_.start();
    getrusage(RUSAGE_SELF, &started_);
  }
  double WallMs() const { return wall_.nsecsElapsed() / 1e6; }
  double CpuMsSince() const {
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    return CpuMs(now) - CpuMs(started_);
  }

 private:
  QElapsedTimer wall_;
  rusage started_{};
};

struct Window {
  explicit Window(const QString& root) {
    system.appDataFolder = root + QStringLiteral("/config");
    system.programFolder = root + QStringLiteral("/Ostrel28");
    system.driveRoot = root + QStringLiteral("/home/");
    system.currentFolder = system.programFolder;
    QDir().mkpath(system.programFolder);
    printers.AddPrinter(QStringLiteral("A4"), {{2100, 2970}});
    printers.current = QStringLiteral("A4");
    window = std::make_unique<MainWindow>(
        printers, [](const QString&) { return std::make_unique<testing::RecordingPrintSurface>(); }, system, hook,
        &prompter);
  }
  void Start() {
    window->StartUp();
    window->show();
    Show();
  }
  // Everything on the screen painted, the ten tags first.
  void Show() {
    QApplication::processEvents();
    QImage screen(window->size(), QImage::Format_RGB32);
    QPainter painter(&screen);
    window->render(&painter);
  }

  testing::FakeSystemServices system;
  testing::FakePrinterService printers;
  testing::ScriptedPrompter prompter;
  testing::FakeCommandHook hook;
  std::unique_ptr<MainWindow> window;
};

QString LibraryIn(const QString& root) { return root + QStringLiteral("/home/Ostrel_Data/見出し画像_Data"); }

// Runs one route on the file; prints its time in ms and the peak memory before and after.
// `root` is an empty folder for the program's home and settings, which the caller removes: a
// route that takes too long is stopped before it could.
int RunRoute(const QString& route, const QString& file, const QString& root) {
  QDir().mkpath(LibraryIn(root));
  const auto entry = [&](const QString& name) { return QFile::copy(file, LibraryIn(root) + u'/' + name); };
  Window window(root);
  Stopwatch timer;
  double before = 0;
  QString result;
  if (route == u"start-up") {
    entry(QStringLiteral("001.bmp"));
    before = StatusMiB("VmHWM:");
    timer.start();
    window.Start();
    result = window.window->state().sheet.headerPictureName;
  } else if (route == u"drop") {
    window.Start();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    TagCell* tag = window.window->findChildren<TagCell*>().first();
    const QPoint onTag = tag->mapTo(window.window.get(), tag->rect().center());
    before = StatusMiB("VmHWM:");
    timer.start();
    QDragEnterEvent enter(onTag, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.window.get(), &enter);
    QDragMoveEvent move(onTag, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.window.get(), &move);
    QDropEvent drop(onTag, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.window.get(), &drop);
    window.Show();  // the import runs once the drop has ended
    result = window.prompter.asked.empty() ? window.window->state().sheet.headerPictureName : QStringLiteral("refused");
  } else if (route == u"picker") {
    // Named after 001.bmp, which start-up reads.
    for (const char* name : {"a1.bmp", "a2.bmp", "a3.bmp", "a4.bmp"}) entry(QString::fromLatin1(name));
    window.Start();
    before = StatusMiB("VmHWM:");
    timer.start();
    window.window->findChild<HeaderPickerWidget*>()->TogglePicker();
    window.Show();
    result = QStringLiteral("shown");
  } else if (route == u"marker") {
    window.Start();
    before = StatusMiB("VmHWM:");
    timer.start();
    const auto canvas = FitToHeaderStrip(file);
    result = canvas ? QStringLiteral("%1 x %2").arg(canvas->width()).arg(canvas->height()) : QStringLiteral("refused");
  } else {
    return 2;
  }
  std::printf("%.0f %.0f %.0f %.0f %s\n", timer.WallMs(), timer.CpuMsSince(), before, StatusMiB("VmHWM:"),
              qPrintable(result));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The table

struct Run {
  bool ended = false;
  double ms = 0;
  double cpuMs = 0;
  double peakMiB = 0;
  QByteArray output;
};

// Runs a program with the environment given on top of this one's, and stops it after `seconds`.
Run RunProgram(const QStringList& arguments, const QStringList& environment, int seconds) {
  QTemporaryDir folder;
  const QByteArray output = QFile::encodeName(folder.filePath(QStringLiteral("output")));
  std::vector<QByteArray> argumentBytes;
  for (const QString& argument : arguments) argumentBytes.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& argument : argumentBytes) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> environmentBytes;
  for (const QString& variable : environment) environmentBytes.push_back(variable.toLocal8Bit());
  const auto overridden = [&](const char* variable) {
    return std::any_of(environment.begin(), environment.end(), [variable](const QString& given) {
      return QByteArray(variable).startsWith(given.left(given.indexOf(u'=') + 1).toLocal8Bit());
    });
  };
  for (char** variable = environ; *variable; ++variable) {
    if (!overridden(*variable)) environmentBytes.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (QByteArray& variable : environmentBytes) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  QElapsedTimer timer;
  timer.start();
  pid_t child = 0;
  Run run;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (timer.elapsed() > seconds * 1000) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      return run;
    }
    usleep(10000);
  }
  run.ended = WIFEXITED(status);
  run.ms = timer.nsecsElapsed() / 1e6;
  run.cpuMs = CpuMs(usage);
  run.peakMiB = usage.ru_maxrss / 1024.0;
  QFile printed(QString::fromLocal8Bit(output));
  if (printed.open(QIODevice::ReadOnly)) run.output = printed.readAll().trimmed();
  return run;
}

// ostrel-print writing a sheet with the file as its header picture to a PDF: its time and peak.
Run PrintWith(const QString& file, int seconds) {
  QTemporaryDir home;
  QDir().mkpath(home.filePath(QStringLiteral("Ostrel_Data/見出し画像_Data")));
  QFile::copy(file, home.filePath(QStringLiteral("Ostrel_Data/見出し画像_Data/001.bmp")));
  return RunProgram({QStringLiteral(OSTREL_PROGRAM_DIR "/ostrel-print"), QStringLiteral("--pdf"),
                     home.filePath(QStringLiteral("sheet.pdf")),
                     QStringLiteral(OSTREL_SOURCE_DIR "/tests/support/fixtures/price_sheet.tag")},
                    {QStringLiteral("HOME=") + home.path(), QStringLiteral("XDG_RUNTIME_DIR=") + home.path()},
                    seconds);
}

QString Cell(const Run& run, int seconds) {
  if (!run.ended) return QStringLiteral("over %1 s").arg(seconds);
  const QList<QByteArray> fields = run.output.split(' ');
  if (fields.size() < 5) return QStringLiteral("failed");
  return QStringLiteral("%1 ms (processor %2 ms), %3 -> %4 MiB: %5")
      .arg(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]), QString::fromLatin1(fields[2]),
           QString::fromLatin1(fields[3]), QString::fromLatin1(run.output.split(' ').mid(4).join(' ')));
}

// Writes the picture's file in a child process: the peak memory the kernel reports for a
// program this one starts counts this one's memory as well.
bool Make(const Picture& picture, const QString& file) {
  const pid_t child = fork();
  if (child == 0) {
    QFile out(file);
    const bool written = out.open(QIODevice::WriteOnly) && out.write(picture.make()) >= 0 && out.flush();
    _exit(written ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunTable(const QString& self, int seconds) {
  QTemporaryDir folder;
  QImage small(1200, 123, QImage::Format_RGB32);
  small.fill(Qt::green);
  const QString smallFile = folder.filePath(QStringLiteral("small.bmp"));
  small.save(smallFile, "BMP");
  const Run plain = PrintWith(smallFile, seconds);
  std::printf("ostrel-print with a 1200 x 123 header picture: %.0f ms (processor %.0f ms), peak %.0f MiB\n\n", plain.ms,
              plain.cpuMs, plain.peakMiB);
  for (const Picture& picture : Pictures()) {
    const QString file = folder.filePath(picture.name);
    if (!Make(picture, file)) return 1;
    std::printf("%s: %s, %.1f MiB\n", qPrintable(picture.name), qPrintable(picture.what),
                QFileInfo(file).size() / double(kMiB));
    for (const char* route : {"start-up", "drop", "picker", "marker"}) {
      QTemporaryDir root;
      const Run run = RunProgram({self, QString::fromLatin1(route), file, root.path()}, {}, seconds);
      std::printf("  %-9s %s\n", route, qPrintable(Cell(run, seconds)));
      std::fflush(stdout);
    }
    const Run printed = PrintWith(file, seconds);
    if (printed.ended) {
      std::printf("  %-9s %.0f ms (processor %.0f ms), peak %.0f MiB\n", "print", printed.ms, printed.cpuMs,
                  printed.peakMiB);
    } else {
      std::printf("  %-9s over %d s\n", "print", seconds);
    }
    std::fflush(stdout);
    QFile::remove(file);
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 4) {
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    return RunRoute(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  QGuiApplication application(argc, argv);
  return RunTable(QCoreApplication::applicationFilePath(), argc > 1 ? std::max(1, atoi(argv[1])) : 90);
}
