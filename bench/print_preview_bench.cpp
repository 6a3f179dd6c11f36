// The print preview in the real main window, painted on a real display: the time from a click to
// the preview's page painted, a page step in a long batch, and the memory a preview costs.
//
//   (a) the toolbar's print button to the print panel painted;
//   (b) "シート印刷" with "印刷前にプレビュー" ticked to the one-page preview painted, beside what
//       any preview of the window costs: an empty panel over the whole window, shown to painted,
//       and the preview itself opened on a blank page; with the drawing of its page timed on its
//       own, as the fitted preview draws it, roughly to know the paper's size and then to fit;
//   (c) the batch dialog's "印刷プレビュー" to the first page painted, for one page and for ten
//       thousand (the sheet layout from a 100,000-row table, POP A4 from a 10,000-row table),
//       with the parts of the click's handler timed on their own in this process: the settings
//       written, the rows chosen, the page source, and the first page drawn twice as the fitted
//       preview draws it, roughly to know the paper's size and then at the zoom that fits it;
//   (d) PageDown to the next page painted in the 10,000-page previews;
//   (e) resident memory from just before the click to the first page painted, and the peak
//       (VmHWM), each case in a fresh run of this program (--memory), the same table loaded and
//       one page's rows ticked against every row (10,000 pages).
// The preview is a panel over the window it is opened from (the main window, or the batch
// dialog), made there on first use and kept: "painted" is the end of the outermost event in whose
// handling the panel's page got its paint event. By then the window's backing store has been
// flushed to the display, and a round trip to the X server follows so that the server has the
// pixels too. The click is QTest's, delivered to the button; the time runs from just before it,
// so the handler's work, the panel's layout and the window's repaint all count. The "handler"
// column is when the click's handler had returned; the "first" column is a case's first run,
// which in (b) and (c) is the one that made the panel.
//
// Run it on Xvfb, under the users' locale, with HOME and XDG_RUNTIME_DIR set to fresh folders:
//   xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env LANG=ja_JP.UTF-8 build/bench/print_preview_bench [RUNS]
// RUNS (9 when not given) is how often each case runs, the fresh runs of (e) among them. The
// window's printers and message boxes are the test doubles: no printing module is loaded.
#include "batch/batch_choices.h"
#include "batch/batch_output.h"
#include "batch/batch_settings_file.h"
#include "batch_dialog.h"
#include "dialogs/japanese_translation.h"
#include "editing/screen_text_measure.h"
#include "main_window.h"
#include "print_panel.h"
#include "print_preview.h"
#include "product_table_model.h"
#include "printing/page_source.h"
#include "printing/pdf_paper.h"
#include "printing/print_surface.h"
#include "shell/fonts.h"
#include "support/fake_command_hook.h"
#include "support/fake_printer_service.h"
#include "support/fake_system_services.h"
#include "support/recording_print_surface.h"
#include "support/scripted_prompter.h"
#include "window_units.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace ostrel;

constexpr int kWaitMs = 120000;  // a click that paints nothing by then has failed
constexpr int kSettleMs = 250;   // between runs: the closed panel gone, what was under it repainted

// The batch's templates: a fixed text, the product, its origin and size, and the taxed price.
const std::array<QString, 6> kTemplates = {QStringLiteral("本日限り"),
                                           QStringLiteral("{商品名}"),
                                           QStringLiteral("{産地}産"),
                                           QStringLiteral("{規格}"),
                                           QString(),
                                           QStringLiteral("{売価:税込10,桁区切り}円")};

// The temporary folders of this run: a failure ends it without their owners' cleaning up.
std::vector<QString>& MadeFolders() {
  static std::vector<QString> folders;
  return folders;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "print_preview_bench: %s\n", what);
  for (const QString& folder : MadeFolders()) QDir(folder).removeRecursively();
  std::exit(1);
}

// ---- Watching paint -----------------------------------------------------------------------

// Knows when a widget chosen by a test has been painted and its window flushed to the display.
class PaintWatch : public QApplication {
 public:
  using QApplication::QApplication;

  // From now on, waits for a paint of a widget that `accepts` takes.
  void Watch(std::function<bool(QWidget*)> accepts) {
    accepts_ = std::move(accepts);
    paintedInEvent_ = false;
    painted_ = false;
  }
  bool painted() const { return painted_; }

  bool notify(QObject* receiver, QEvent* event) override {
    // Asked before the event is handled: the handling may delete the receiver.
    const bool watched = event->type() == QEvent::Paint && accepts_ && receiver->isWidgetType() &&
                         accepts_(static_cast<QWidget*>(receiver));
    ++depth_;
    const bool result = QApplication::notify(receiver, event);
    --depth_;
    paintedInEvent_ = paintedInEvent_ || watched;
    // The outermost event is through: the repaint it made has been flushed.
    if (depth_ == 0 && paintedInEvent_ && !painted_) {
      RoundTripToServer();
      painted_ = true;
      accepts_ = nullptr;
    }
    return result;
  }

 private:
  // Waits until the X server has handled everything sent to it, the flushed pixels among them.
  static void RoundTripToServer() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
      std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
  }

  std::function<bool(QWidget*)> accepts_;
  int depth_ = 0;
  bool paintedInEvent_ = false;
  bool painted_ = false;
};

PaintWatch& App() { return *static_cast<PaintWatch*>(QCoreApplication::instance()); }

// Runs the event loop until the watched widget has been painted; false when it never was.
bool WaitUntilPainted() {
  QTimer heartbeat;  // wakes the wait below, so the deadline is seen
  heartbeat.start(5);
  const QDeadlineTimer deadline(kWaitMs);
  while (!App().painted()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void Settle() { QTest::qWait(kSettleMs); }

// ---- Figures ------------------------------------------------------------------------------

struct Times {
  std::vector<double> ms;
  double median() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
  }
  double slowest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double first() const { return ms.empty() ? 0 : ms.front(); }
};

double Ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// A click until a widget is painted, and when the click's handler returned.
struct Opening {
  Times painted;
  Times handled;
};

void PrintRow(const char* name, const Opening& opening) {
  std::printf("  %-50s %8.1f %8.1f %8.1f %8.1f\n", name, opening.painted.median(), opening.painted.slowest(),
              opening.painted.first(), opening.handled.median());
}

void PrintRow(const char* name, const Times& times) {
  std::printf("  %-50s %8.1f %8.1f %8.1f\n", name, times.median(), times.slowest(), times.first());
}

// Resident and peak resident memory of this process, in MiB.
struct Memory {
  double resident = 0;
  double peak = 0;
};

Memory ProcessMemory() {
  Memory memory;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return memory;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const auto kib = [&line] { return line.mid(6).trimmed().split(' ').first().toDouble() / 1024; };
    if (line.startsWith("VmRSS:")) memory.resident = kib();
    if (line.startsWith("VmHWM:")) memory.peak = kib();
  }
  return memory;
}

// ---- The program --------------------------------------------------------------------------

// A product table of `rows` rows, each row's name and price its own.
void WriteTable(const QString& path, int rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail("cannot write a table");
  file.write("コード,商品名,産地,規格,売価\r\n");
  for (int row = 0; row < rows; ++row) {
    file.write(QStringLiteral("%1,\"特選 商品 %2, 季節限定\",北海道,一箱二キロ,%3\r\n")
                   .arg(4900000000000 + row)
                   .arg(row)
                   .arg(100 + row % 5000)
                   .toUtf8());
  }
}

// The real main window, started as on a first run in folders of its own, with one A4 printer
// and message boxes answered by a script; the preview draws on the printer's papers.
struct Program {
  Program() {
    if (!root.isValid()) Fail("no temporary folder");
    MadeFolders().push_back(root.path());
    system.appDataFolder = root.filePath(QStringLiteral("config"));
    system.programFolder = root.filePath(QStringLiteral("programs/Ostrel28"));
    system.driveRoot = root.filePath(QStringLiteral("home")) + u'/';
    system.currentFolder = system.programFolder;
    QDir().mkpath(system.programFolder);
    QDir().mkpath(system.driveRoot);
    printers.AddPrinter(QStringLiteral("A4"), {{2100, 2970}});
    printers.current = QStringLiteral("A4");
    window = std::make_unique<MainWindow>(
        printers,
        [this](const QString&) {
          ++surfacesMade;
          return std::make_unique<testing::RecordingPrintSurface>();
        },
        system, hook, &prompter, [](PaperCode code) { return PrintPaper(PdfPageSize(code)); });
    window->StartUp();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) Fail("the main window was not shown");
    Settle();
  }

  QToolButton* Toolbar(const QString& tip) const {
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
      if (button->toolTip() == tip) return button;
    }
    Fail("a toolbar button is missing");
  }

  template <typename T>
  T* Shown() const {
    for (T* each : window->findChildren<T*>()) {
      if (each->isVisible()) return each;
    }
    return nullptr;
  }

  // Messages mean a run was refused: what it measured is not a preview.
  void ExpectNoMessage() const {
    if (!prompter.asked.empty()) {
      std::fprintf(stderr, "%s\n", qPrintable(prompter.texts().join(u'|')));
      Fail("the window showed a message");
    }
  }

  QTemporaryDir root;
  testing::FakeSystemServices system;
  testing::FakePrinterService printers;
  testing::ScriptedPrompter prompter;
  testing::FakeCommandHook hook;
  std::unique_ptr<MainWindow> window;
  int surfacesMade = 0;  // one a print
};

template <typename T>
T* Named(QWidget* parent, const QString& name) {
  T* found = parent->findChild<T*>(name);
  if (!found) Fail(qPrintable(QStringLiteral("no widget named ") + name));
  return found;
}

// The panel the widget is part of, when it is part of a preview.
PrintPreview* PreviewOf(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    if (auto* preview = qobject_cast<PrintPreview*>(widget)) return preview;
  }
  return nullptr;
}

// The preview's page, painted with a page drawn on it (of number `page` from 0, when given).
std::function<bool(QWidget*)> PreviewPaper(std::optional<int> page = std::nullopt) {
  return [page](QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || label->objectName() != QStringLiteral("Paper") || label->pixmap().isNull()) return false;
    const PrintPreview* preview = PreviewOf(label);
    return preview && (!page || preview->page() == *page);
  };
}

// A preview open with no page drawn says why; waiting for its page to be painted would be vain.
void ExpectPageDrawn(PrintPreview* preview) {
  if (!preview || !preview->isVisible()) Fail("no preview is open");
  if (preview->pageImage().isNull()) {
    const QString problem = Named<QLabel>(preview, QStringLiteral("Problem"))->text();
    Fail(qPrintable(QStringLiteral("the page was not drawn: ") + problem));
  }
}

// Clicks the button and waits for `accepts` to be painted; adds the times to `opening`.
// `handled`, when given, is asked once the click's handler has returned, outside the times.
void ClickUntilPainted(QAbstractButton* button, std::function<bool(QWidget*)> accepts, Opening& opening,
                       const std::function<void()>& handled = {}) {
  App().Watch(std::move(accepts));
  QElapsedTimer timer;
  timer.start();
  QTest::mouseClick(button, Qt::LeftButton);
  opening.handled.ms.push_back(Ms(timer));
  QElapsedTimer asking;
  asking.start();
  if (handled) handled();
  const double askedMs = Ms(asking);
  if (!WaitUntilPainted()) Fail("nothing was painted after a click");
  opening.painted.ms.push_back(Ms(timer) - askedMs);
}

// The open preview, closed with its own button as the clerk closes it.
void ClosePreview(Program& program) {
  PrintPreview* preview = program.Shown<PrintPreview>();
  if (!preview) Fail("no preview was open");
  Named<QPushButton>(preview, QStringLiteral("Close"))->click();
  if (preview->isVisible()) Fail("the preview did not close");
  Settle();
}

// An A4 page with nothing on it: the preview's own cost, without a layout's drawing.
class BlankPage : public PageSource {
 public:
  int PageCount() const override { return 1; }
  bool DrawPage(int, PrintSurface& surface, QString*) const override {
    surface.SetPaper(kPaperA4);
    surface.SetOrientation(Orientation::Portrait);
    surface.SetUnitsMillimetres();
    return true;
  }
};

// ---- The batch ----------------------------------------------------------------------------

struct BatchCase {
  const char* name;
  QString table;
  int tableRows;
  PrintKind kind;
  int ticked;  // rows ticked from the top; 0 takes every row shown
  int pages;   // what the preview must count
};

// The batch dialog opened from the toolbar with the case's table read whole, the templates
// typed, the layout and the rows chosen.
BatchDialog* OpenBatchDialog(Program& program, const BatchCase& batch) {
  QTest::mouseClick(program.Toolbar(QStringLiteral("一括作成")), Qt::LeftButton);
  BatchDialog* dialog = program.Shown<BatchDialog>();
  if (!dialog) Fail("the batch dialog did not open");
  dialog->OpenTable(batch.table);
  QAbstractItemModel* rows = Named<QTableView>(dialog, QStringLiteral("Table"))->model();
  const QDeadlineTimer deadline(kWaitMs);
  while (rows->rowCount() != batch.tableRows && !deadline.hasExpired()) QTest::qWait(20);
  if (rows->rowCount() != batch.tableRows) Fail("the whole table was not read");
  for (int field = 0; field < 6; ++field) {
    Named<QLineEdit>(dialog, QStringLiteral("Template%1").arg(field + 1))->setText(kTemplates[field]);
  }
  Named<QRadioButton>(dialog, QStringLiteral("Layout%1").arg(static_cast<int>(batch.kind)))->click();
  if (batch.ticked > 0) {
    for (int row = 0; row < batch.ticked; ++row) rows->setData(rows->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    Named<QRadioButton>(dialog, QStringLiteral("TickedRows"))->click();
  } else {
    Named<QRadioButton>(dialog, QStringLiteral("ShownRows"))->click();
  }
  Settle();
  return dialog;
}

// The parts of the click's handler, timed on their own in this process on the dialog's own
// table, ticks and filter with the same templates: the rows chosen as the dialog chooses them,
// the page source made of them (no row is checked first: each page's rows are as it is drawn),
// the paper's size from the first page's setup, and that page drawn at the zoom that fits it,
// besides at 100 %. Timed after each run of the preview, so that both see the machine alike.
struct BatchParts {
  Times chosen, source, paperSize, pageFitted, pageActual;
};

class BatchPartsTimer {
 public:
  BatchPartsTimer(BatchDialog* dialog, const BatchCase& batch, const TagSheet& styles)
      : batch_(batch), styles_(styles) {
    filter_ = qobject_cast<QAbstractProxyModel*>(Named<QTableView>(dialog, QStringLiteral("Table"))->model());
    table_ = filter_ ? qobject_cast<ProductTableModel*>(filter_->sourceModel()) : nullptr;
    if (!table_) Fail("the table view shows no product table");
    QString problem;
    templates_ = ParseFieldTemplates(kTemplates, table_->table().columns, &problem);
    if (!templates_) Fail("the templates do not read");
  }

  void TimeOnce(double fittedDpi, BatchParts& parts) const {
    QElapsedTimer timer;
    timer.start();
    const RowChoice choice = batch_.ticked > 0 ? RowChoice::Ticked : RowChoice::Shown;
    std::vector<int> rows = ChosenRows(
        choice, table_->ticks(), [](int) { return true; });  // as the dialog asks when no filter is set
    parts.chosen.ms.push_back(Ms(timer));
    if (static_cast<int>(rows.size()) != (batch_.ticked > 0 ? batch_.ticked : batch_.tableRows)) {
      Fail("other rows are chosen");
    }

    timer.restart();
    const BatchPageSource source(Batch(styles_, table_->table(), *templates_, {}, BatchLayoutFor(batch_.kind)),
                                 std::move(rows), job_, measure_);
    parts.source.ms.push_back(Ms(timer));
    if (source.PageCount() != batch_.pages) Fail("the page source counts other pages");

    const PaperResolver paperFor = [](PaperCode code) { return PrintPaper(PdfPageSize(code)); };
    timer.restart();
    if (PaperSizeMm(source, 0, paperFor).isEmpty()) Fail("the page has no paper");
    parts.paperSize.ms.push_back(Ms(timer));
    for (auto [dpi, times] : {std::pair{fittedDpi, &parts.pageFitted},
                              std::pair{std::round(WindowUnits::PixelsPerInch()), &parts.pageActual}}) {
      timer.restart();
      QString problem;
      const QImage page = PageImage(source, 0, static_cast<int>(dpi), paperFor, &problem);
      times->ms.push_back(Ms(timer));
      if (page.isNull()) Fail(qPrintable(QStringLiteral("a page was not drawn: ") + problem));
    }
  }

 private:
  const BatchCase& batch_;
  const TagSheet& styles_;
  QAbstractProxyModel* filter_ = nullptr;
  const ProductTableModel* table_ = nullptr;
  std::optional<FieldTemplates> templates_;
  ScreenTextMeasure measure_;
  BatchPrintJob job_ =
      WindowBatchJob(batch_.kind, QStringLiteral("0"), QStringLiteral("0"), false, kWhite, kPdfCardPaper);
};

// ---- Memory, in a fresh run of this program ------------------------------------------------

// One batch preview opened in this fresh process; prints the memory before the click and once
// its first page has been painted, for the parent run to read.
int MeasureMemory(const QString& table, int tableRows, PrintKind kind, int ticked, int pages) {
  Program program;
  const BatchCase batch{"", table, tableRows, kind, ticked, pages};
  BatchDialog* dialog = OpenBatchDialog(program, batch);
  const Memory before = ProcessMemory();
  Opening opening;
  ClickUntilPainted(Named<QPushButton>(dialog, QStringLiteral("Preview")), PreviewPaper(0), opening,
                    [&program] { ExpectPageDrawn(program.Shown<PrintPreview>()); });
  const Memory after = ProcessMemory();
  program.ExpectNoMessage();
  if (program.Shown<PrintPreview>()->pageCount() != pages) Fail("the preview counts other pages");
  std::printf("memory %.2f %.2f %.2f %.2f\n", before.resident, after.resident, before.peak, after.peak);
  return 0;
}

struct MemoryFigures {
  double growth = 0;      // resident, from before the click to the page painted (median)
  double resident = 0;    // resident once painted (median)
  double peak = 0;        // VmHWM once painted (largest)
  double peakBefore = 0;  // VmHWM before the click (largest)
};

MemoryFigures MemoryOfFreshRuns(const BatchCase& batch, int runs) {
  Times growth, resident;
  MemoryFigures figures;
  for (int run = 0; run < runs; ++run) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory"), batch.table, QString::number(batch.tableRows),
         QString::number(static_cast<int>(batch.kind)), QString::number(batch.ticked), QString::number(batch.pages)});
    if (!child.waitForFinished(kWaitMs * 2) || child.exitCode() != 0) Fail("a memory run failed");
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    if (values.size() != 5 || values[0] != "memory") Fail("a memory run said nothing");
    growth.ms.push_back(values[2].toDouble() - values[1].toDouble());
    resident.ms.push_back(values[2].toDouble());
    figures.peakBefore = std::max(figures.peakBefore, values[3].toDouble());
    figures.peak = std::max(figures.peak, values[4].toDouble());
  }
  figures.growth = growth.median();
  figures.resident = resident.median();
  return figures;
}

// ---- The benchmark ------------------------------------------------------------------------

// (a): the toolbar's print button shows the print panel, and hides it again between runs.
Opening OpenPrintPanel(Program& program, QToolButton* printButton, PrintPanel* panel, int runs) {
  Opening opening;
  for (int run = 0; run < runs; ++run) {
    ClickUntilPainted(
        printButton, [panel](QWidget* widget) { return widget == panel || panel->isAncestorOf(widget); }, opening);
    if (!panel->isVisible()) Fail("the print panel did not open");
    QTest::mouseClick(printButton, Qt::LeftButton);
    Settle();
  }
  program.ExpectNoMessage();
  return opening;
}

// The window's sheet filled with ten products, through the batch dialog's "ページを開いて編集".
void FillSheet(Program& program, const QString& table) {
  BatchDialog* dialog = OpenBatchDialog(program, {"", table, 10, PrintKind::Sheet, 0, 1});
  Named<QPushButton>(dialog, QStringLiteral("LoadSheet"))->click();
  Settle();
  program.ExpectNoMessage();
  if (program.window->state().sheet.tags[9].text(FieldKind::ProductName).isEmpty()) Fail("the sheet was not filled");
}

// The parts of the sheet preview's handler that draw, timed on their own after each run: the page
// source made of the window's sheet, and its page drawn roughly and at the zoom the preview
// fitted it to (with the window's margins, no frames and a white background, as on a first run).
struct SheetParts {
  Times source, paperSize, pageFitted;
  double fittedDpi = 0;
  ScreenTextMeasure measure;

  void TimeOnce(const Program& program) {
    const AppState& state = program.window->state();
    QString left = state.leftMarginText;
    QString top = state.topMarginText;
    QElapsedTimer timer;
    timer.start();
    const LayoutPageSource page(PrintKind::Sheet, state.sheet, state.sheet.currentTag, 0,
                                WindowPrintOptions(PrintKind::Sheet, left, top, false, kWhite), measure);
    source.ms.push_back(Ms(timer));
    const PaperResolver paperFor = [](PaperCode code) { return PrintPaper(PdfPageSize(code)); };
    timer.restart();
    if (PaperSizeMm(page, 0, paperFor).isEmpty()) Fail("the sheet's page has no paper");
    paperSize.ms.push_back(Ms(timer));
    timer.restart();
    const QImage image = PageImage(page, 0, static_cast<int>(fittedDpi), paperFor, nullptr);
    pageFitted.ms.push_back(Ms(timer));
    if (image.isNull()) Fail("the sheet's page was not drawn");
  }
};

// (b): the sheet's preview from the open print panel, "印刷前にプレビュー" ticked.
Opening OpenSheetPreview(Program& program, PrintPanel* panel, int runs, SheetParts& parts) {
  Named<QCheckBox>(panel, QStringLiteral("PreviewFirst"))->setChecked(true);
  QToolButton* sheetPrint = nullptr;
  for (QToolButton* button : panel->findChildren<QToolButton*>()) {
    if (button->text() == QStringLiteral("シート印刷")) sheetPrint = button;
  }
  if (!sheetPrint) Fail("no シート印刷 button");
  Settle();
  Opening opening;
  for (int run = 0; run < runs; ++run) {
    ClickUntilPainted(sheetPrint, PreviewPaper(0), opening,
                      [&program] { ExpectPageDrawn(program.Shown<PrintPreview>()); });
    PrintPreview* preview = program.Shown<PrintPreview>();
    if (preview->parentWidget() != program.window.get() || preview->geometry() != program.window->rect() ||
        preview->pageCount() != 1) {
      Fail("the sheet's preview is not a page over the window");
    }
    parts.fittedDpi = std::round(WindowUnits::PixelsPerInch() * preview->zoom() * preview->devicePixelRatioF());
    ClosePreview(program);
    parts.TimeOnce(program);
  }
  program.ExpectNoMessage();
  if (program.surfacesMade != 0) Fail("a preview printed");
  return opening;
}

// What any panel over the whole window costs: an empty one of the window's background, shown
// over it to painted, and hidden again.
Opening OpenEmptyPanel(Program& program, int runs) {
  Opening opening;
  QWidget panel(program.window.get());
  panel.setAutoFillBackground(true);
  panel.hide();
  for (int run = 0; run < runs; ++run) {
    App().Watch([&panel](QWidget* widget) { return widget == &panel; });
    QElapsedTimer timer;
    timer.start();
    panel.setGeometry(program.window->rect());
    panel.raise();
    panel.show();
    opening.handled.ms.push_back(Ms(timer));
    if (!WaitUntilPainted()) Fail("the empty panel was not painted");
    opening.painted.ms.push_back(Ms(timer));
    panel.hide();
    Settle();
  }
  return opening;
}

// The window's own preview, made by (b), opened straight on a blank page: the panel's cost
// without a layout's drawing.
Opening OpenBlankPreview(Program& program, int runs) {
  auto* preview = program.window->findChild<PrintPreview*>();
  if (!preview) Fail("the window has no preview");
  Opening opening;
  for (int run = 0; run < runs; ++run) {
    App().Watch(PreviewPaper(0));
    QElapsedTimer timer;
    timer.start();
    preview->Open(
        std::make_unique<BlankPage>(), [](PaperCode code) { return PrintPaper(PdfPageSize(code)); }, {});
    opening.handled.ms.push_back(Ms(timer));
    ExpectPageDrawn(preview);
    if (!WaitUntilPainted()) Fail("the blank page's preview was not painted");
    opening.painted.ms.push_back(Ms(timer));
    ClosePreview(program);
  }
  return opening;
}

// (c) and (d) for one case: the batch dialog's preview opened RUNS times, each followed by its
// parts timed on their own, the long ones paged through with PageDown in their first runs.
struct BatchFigures {
  Opening opening;
  BatchParts parts;
  Times steps;
  double fittedDpi = 0;  // what the preview drew its page at
};

constexpr int kStepRuns = 3;
constexpr int kSteps = 15;  // page steps a run

BatchFigures OpenBatchPreview(Program& program, const BatchCase& batch, int runs) {
  BatchFigures figures;
  BatchDialog* dialog = OpenBatchDialog(program, batch);
  const BatchPartsTimer parts(dialog, batch, program.window->state().sheet);
  auto* previewButton = Named<QPushButton>(dialog, QStringLiteral("Preview"));
  for (int run = 0; run < runs; ++run) {
    ClickUntilPainted(previewButton, PreviewPaper(0), figures.opening,
                      [&program] { ExpectPageDrawn(program.Shown<PrintPreview>()); });
    program.ExpectNoMessage();
    PrintPreview* preview = program.Shown<PrintPreview>();
    if (preview->parentWidget() != dialog || preview->pageCount() != batch.pages) {
      Fail("the batch's preview is not over its dialog, or counts other pages");
    }
    figures.fittedDpi = std::round(WindowUnits::PixelsPerInch() * preview->zoom() * preview->devicePixelRatioF());
    if (batch.pages > 1 && run < kStepRuns) {
      // PageDown is the panel's shortcut: its window active, the focus in it.
      dialog->activateWindow();
      if (!QTest::qWaitForWindowActive(dialog)) Fail("the batch dialog did not become active");
      if (!preview->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != preview) {
        Fail("the focus is not in the preview");
      }
      Settle();
      for (int step = 0; step < kSteps; ++step) {
        const int next = preview->page() + 1;
        App().Watch(PreviewPaper(next));
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(preview, Qt::Key_PageDown);
        if (preview->page() != next) Fail("PageDown did not turn the page");
        ExpectPageDrawn(preview);
        if (!WaitUntilPainted()) Fail("the next page was not painted");
        figures.steps.ms.push_back(Ms(timer));
      }
    }
    ClosePreview(program);
    parts.TimeOnce(figures.fittedDpi, figures.parts);
  }
  dialog->close();
  Settle();
  return figures;
}

void Goal(const char* what, double value, double limit, const char* unit) {
  std::printf("  %-66s %8.2f%s (goal <= %.2f%s)  %s\n", what, value, unit, limit, unit,
              value <= limit ? "met" : "MISSED");
}

int RunBenchmark(int runs) {
  QTemporaryDir tables;
  if (!tables.isValid()) Fail("no temporary folder");
  MadeFolders().push_back(tables.path());
  const QString ten = tables.filePath(QStringLiteral("10.csv"));
  const QString tenThousand = tables.filePath(QStringLiteral("10000.csv"));
  const QString hundredThousand = tables.filePath(QStringLiteral("100000.csv"));
  WriteTable(ten, 10);
  WriteTable(tenThousand, 10000);
  WriteTable(hundredThousand, 100000);

  Program program;
  QFile load(QStringLiteral("/proc/loadavg"));
  load.open(QIODevice::ReadOnly);
  std::printf("platform %s, %.0f dpi, load average %s", qPrintable(QGuiApplication::platformName()),
              WindowUnits::PixelsPerInch(), load.readAll().constData());
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    std::printf("not on an X display: nothing is flushed to a display here, so a repaint costs next to nothing\n");
  }
  std::printf("%d runs a case; milliseconds from the click\n\n", runs);
  std::printf("  %-50s %8s %8s %8s %8s\n", "", "median", "slowest", "first", "handler");

  QToolButton* printButton = program.Toolbar(QStringLiteral("印刷"));
  auto* panel = program.window->findChild<PrintPanel*>();
  if (!panel) Fail("no print panel");
  const Opening panelOpening = OpenPrintPanel(program, printButton, panel, runs);
  PrintRow("(a) toolbar 印刷 -> print panel painted", panelOpening);

  FillSheet(program, ten);
  QTest::mouseClick(printButton, Qt::LeftButton);  // the panel shown for (b)
  SheetParts sheetParts;
  const Opening sheetPreview = OpenSheetPreview(program, panel, runs, sheetParts);
  const Opening blankPreview = OpenBlankPreview(program, runs);
  PrintRow("    empty panel over the whole window -> painted", OpenEmptyPanel(program, runs));
  PrintRow("    the window's preview opened on a blank page", blankPreview);
  PrintRow("(b) シート印刷, preview first -> 1-page preview", sheetPreview);
  std::printf(
      "    its parts, timed on their own (median ms): page source %.2f | paper size from the setup %.2f | "
      "fitted, at %.0f dpi %.1f | its handler's median less these and the blank page's handler %.1f\n",
      sheetParts.source.median(), sheetParts.paperSize.median(), sheetParts.fittedDpi,
      sheetParts.pageFitted.median(),
      sheetPreview.handled.median() - sheetParts.source.median() - sheetParts.paperSize.median() -
          sheetParts.pageFitted.median() - blankPreview.handled.median());
  QTest::mouseClick(printButton, Qt::LeftButton);  // and hidden again
  Settle();

  const std::vector<BatchCase> batches = {
      {"sheet, 10-row table (1 page)", ten, 10, PrintKind::Sheet, 0, 1},
      {"sheet, 10 of 100,000 rows ticked (1 page)", hundredThousand, 100000, PrintKind::Sheet, 10, 1},
      {"sheet, 100,000 rows (10,000 pages)", hundredThousand, 100000, PrintKind::Sheet, 0, 10000},
      {"POP A4, 1 of 10 rows ticked (1 page)", ten, 10, PrintKind::PopA4, 1, 1},
      {"POP A4, 10,000 rows (10,000 pages)", tenThousand, 10000, PrintKind::PopA4, 0, 10000},
  };
  std::printf("(c) batch dialog 印刷プレビュー -> first page painted\n");
  std::vector<BatchFigures> figures;
  for (const BatchCase& batch : batches) {
    figures.push_back(OpenBatchPreview(program, batch, runs));
    PrintRow(batch.name, figures.back().opening);
  }

  std::printf(
      "\n    the parts, timed on their own (median ms): rows chosen | page source | paper size from the setup | "
      "fitted, at dpi | at 100 %% | the handler's median less the parts it runs (all but 100 %%; medians of "
      "separate runs: under load it may come out below 0)\n");
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const BatchParts& parts = figures[i].parts;
    const double rest = figures[i].opening.handled.median() - parts.chosen.median() - parts.source.median() -
                        parts.paperSize.median() - parts.pageFitted.median();
    std::printf("  %-50s %8.1f %8.2f %8.2f %8.1f @%-4.0f %8.1f %8.1f\n", batches[i].name, parts.chosen.median(),
                parts.source.median(), parts.paperSize.median(),
                parts.pageFitted.median(), figures[i].fittedDpi, parts.pageActual.median(), rest);
  }

  std::printf("\n(d) PageDown -> next page painted, %d steps\n", kStepRuns * kSteps);
  PrintRow(batches[2].name, figures[2].steps);
  PrintRow(batches[4].name, figures[4].steps);

  // (e) Each in a fresh run, the same table loaded: one page ticked against every row.
  const BatchCase popOne{"POP A4, 1 of 10,000 rows ticked (1 page)", tenThousand, 10000, PrintKind::PopA4, 1, 1};
  const std::array<const BatchCase*, 4> memoryCases = {&batches[1], &batches[2], &popOne, &batches[4]};
  std::array<MemoryFigures, 4> memory;
  std::printf(
      "\n(e) memory in MiB, fresh runs (%d each): resident growth click -> painted | resident then | "
      "VmHWM before | VmHWM then\n",
      runs);
  for (std::size_t i = 0; i < memoryCases.size(); ++i) {
    memory[i] = MemoryOfFreshRuns(*memoryCases[i], runs);
    std::printf("  %-50s %8.2f %8.1f %8.1f %8.1f\n", memoryCases[i]->name, memory[i].growth, memory[i].resident,
                memory[i].peakBefore, memory[i].peak);
  }

  const auto ratio = [](const Opening& many, const Opening& one) {
    return many.painted.median() / one.painted.median();
  };
  std::printf("\ngoals\n");
  Goal("sheet: 10,000-page preview / 1-page preview (10-row table), median",
       ratio(figures[2].opening, figures[0].opening), 1.5, "x");
  Goal("sheet: 10,000-page preview / 1 page of the same table, median", ratio(figures[2].opening, figures[1].opening),
       1.5, "x");
  Goal("POP A4: 10,000-page preview / 1-page preview, median", ratio(figures[4].opening, figures[3].opening), 1.5, "x");
  Goal("1-page sheet preview / print panel, median", ratio(sheetPreview, panelOpening), 2, "x");
  Goal("page step, sheet, slowest", figures[2].steps.slowest(), 50, " ms");
  Goal("page step, POP A4, slowest", figures[4].steps.slowest(), 50, " ms");
  Goal("memory, sheet: growth at 10,000 pages / at 1 page", memory[1].growth / memory[0].growth, 1.2, "x");
  Goal("memory, sheet: resident at 10,000 pages / at 1 page", memory[1].resident / memory[0].resident, 1.2, "x");
  Goal("memory, sheet: VmHWM at 10,000 pages / at 1 page", memory[1].peak / memory[0].peak, 1.2, "x");
  Goal("memory, POP A4: growth at 10,000 pages / at 1 page", memory[3].growth / memory[2].growth, 1.2, "x");
  Goal("memory, POP A4: resident at 10,000 pages / at 1 page", memory[3].resident / memory[2].resident, 1.2, "x");
  Goal("memory, POP A4: VmHWM at 10,000 pages / at 1 page", memory[3].peak / memory[2].peak, 1.2, "x");
  std::printf("  (a keystroke in a 1,000-character field: build/bench/keystroke_bench, BM_Keystroke/1000)\n");
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  PaintWatch application(argc, argv);
  InstallFontSubstitutes();
  InstallJapaneseTranslation(application);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 7 && arguments[1] == QStringLiteral("--memory")) {
    return MeasureMemory(arguments[2], arguments[3].toInt(), static_cast<PrintKind>(arguments[4].toInt()),
                         arguments[5].toInt(), arguments[6].toInt());
  }
  return RunBenchmark(arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 9);
}
