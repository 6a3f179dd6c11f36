#include "printers/cups_printer_service.h"
#include "printers/qprinter_print_surface.h"
#include "printing/printer_selection.h"
#include "settings/settings_files.h"
#include "shell/startup.h"
#include "support/fake_command_hook.h"
#include "support/fake_system_services.h"
#include "support/private_cups_server.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The private CUPS server holds "Ostrel-A4" (the default), "Ostrel-Card", whose driver offers
// A4, a card of 54.9 x 91 mm and a card of 55 x 91 mm, and "Ostrel-Border-Card", whose driver
// offers the 55 x 91 mm card twice: edge to edge, then (later in the list) with unprintable
// strips of 3 mm along the upright card's left edge and 2 mm along the others. Each queue writes
// what it prints to out/<queue>.pdf in the server's folder.
const QString kA4Queue = QStringLiteral("Ostrel-A4");
const QString kCardQueue = QStringLiteral("Ostrel-Card");
const QString kBorderCardQueue = QStringLiteral("Ostrel-Border-Card");

// libcups reads the server's address when it first connects, which is after this.
const bool kPrivateServerChosen = qputenv("CUPS_SERVER", OSTREL_CUPS_DIR "/cups.sock");

QString OutputFile(const char* name) { return QStringLiteral(OSTREL_CUPS_DIR "/out/") + name; }

// Why the server stopped a job: the lines of its log that tell of the failure.
QString JobFailure(const cups_job_t& job) {
  QString why = QStringLiteral("job %1 on %2 stopped;").arg(job.id).arg(QString::fromUtf8(job.dest));
  QFile log(QStringLiteral(OSTREL_CUPS_DIR "/log/error_log"));
  if (!log.open(QIODevice::ReadOnly)) return why;
  const QString tag = QStringLiteral("[Job %1]").arg(job.id);
  for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
    if (line.contains(tag) && line.contains(QRegularExpression(QStringLiteral("failed|denied")))) why += u' ' + line;
  }
  return why;
}

struct Output {
  QByteArray pdf;   // empty when nothing was printed
  QString failure;  // then why
};

// Waits until the queue has written its whole file: the file exists and no job is left; stops
// waiting at once when the server stops a job.
Output WaitForOutput(const QString& path) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000) {
    cups_job_t* jobs = nullptr;
    const int pending = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    QString failure;
    for (int i = 0; i < pending && failure.isEmpty(); ++i) {
      if (jobs[i].state >= IPP_JSTATE_STOPPED) failure = JobFailure(jobs[i]);
    }
    cupsFreeJobs(pending, jobs);
    if (!failure.isEmpty()) return {{}, failure};
    QFile file(path);
    if (pending == 0 && file.open(QIODevice::ReadOnly) && file.size() > 0) return {file.readAll(), {}};
    QThread::msleep(100);
  }
  return {{}, QStringLiteral("nothing in %1 after 30 s").arg(path)};
}

// Gives a queue the driver (PPD) of another queue for as long as it lives, as an administrator
// changing the printer's driver would, and then its own again.
class DriverChange {
 public:
  DriverChange(const QString& queue, const QString& driverOf) : queue_(queue) {
    changed_ = Fetch(queue, own_) && Fetch(driverOf, other_) && SetDriver(other_);
  }
  ~DriverChange() {
    if (changed_) SetDriver(own_);
  }
  bool changed() const { return changed_; }

 private:
  static bool Fetch(const QString& queue, const QString& path) {
    http_t* server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                  30000, nullptr);
    const QByteArray resource = "/printers/" + queue.toUtf8() + ".ppd";
    QFile file(path);
    const bool fetched = server && file.open(QIODevice::WriteOnly) &&
                         cupsGetFd(server, resource.constData(), file.handle()) == HTTP_STATUS_OK;
    httpClose(server);
    return fetched;
  }
  bool SetDriver(const QString& ppd) const {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    const QByteArray uri = "ipp://localhost/printers/" + queue_.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippDelete(cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, "/admin/", ppd.toUtf8().constData()));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
  }

  QString queue_;
  QTemporaryDir folder_;
  QString own_ = folder_.filePath(QStringLiteral("own.ppd"));
  QString other_ = folder_.filePath(QStringLiteral("other.ppd"));
  bool changed_ = false;
};

// The program's folders, all in `root`.
void LiveIn(testing::FakeSystemServices& system, const QTemporaryDir& root) {
  system.appDataFolder = root.filePath(QStringLiteral("config"));
  system.programFolder = root.filePath(QStringLiteral("Ostrel28"));
  system.driveRoot = root.path() + u'/';
  system.currentFolder = root.path();
  QDir().mkpath(system.programFolder);
}

// "Page size: 155.91 x 257.95 pts" from pdfinfo, as width and height in millimetres.
QSizeF PdfPageSizeMm(const QString& path) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  info.waitForFinished();
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
  if (!match.hasMatch()) return {};
  return {match.captured(1).toDouble() * 25.4 / 72, match.captured(2).toDouble() * 25.4 / 72};
}

TEST(CupsPrinterServiceTest, ListsTheQueuesWithTheDefaultCurrent) {
  CupsPrinterService service;
  const QStringList printers = service.ListPrinters();
  EXPECT_TRUE(printers.contains(kA4Queue)) << printers.join(u',').toStdString();
  EXPECT_TRUE(printers.contains(kCardQueue));
  EXPECT_EQ(service.CurrentPrinterName(), kA4Queue);
  EXPECT_TRUE(service.CurrentPrinterPort().endsWith(QStringLiteral("/out/a4.pdf")))
      << service.CurrentPrinterPort().toStdString();

  service.SetCurrentPrinter(kCardQueue);
  EXPECT_EQ(service.CurrentPrinterName(), kCardQueue);
  EXPECT_TRUE(service.CurrentPrinterPort().endsWith(QStringLiteral("/out/card.pdf")));
}

TEST(CupsPrinterServiceTest, PaperListTellsTheTwoCardSizesApart) {
  CupsPrinterService service;
  std::vector<std::pair<int, int>> sizes;
  for (const Paper& paper : service.PaperList(kCardQueue, QString())) sizes.emplace_back(paper.widthTenthsMm, paper.heightTenthsMm);
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::make_pair(550, 910)), sizes.end());
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::make_pair(549, 910)), sizes.end());
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::make_pair(2100, 2970)), sizes.end());
  EXPECT_TRUE(service.PaperList(QStringLiteral("No Such Queue"), QString()).empty());
}

// libcups gives paper sizes in hundredths of a millimetre, worked out from the driver's points;
// the paper list holds tenths. A card of 155.8 x 257.9 pt comes as 5496 x 9098 and is the card.
TEST(CupsPrinterServiceTest, PaperSizesRoundToTenthsHalvesToEven) {
  for (const auto& [hundredths, tenths] : std::vector<std::pair<int, int>>{
           {5496, 550}, {9098, 910}, {5500, 550}, {5494, 549}, {5485, 548}, {5495, 550}, {21000, 2100}}) {
    EXPECT_EQ(HundredthsToTenths(hundredths), tenths) << hundredths;
  }
}

TEST(CupsPrinterServiceTest, SelectingTheCardQueueFindsTheCardAndItsCodePrintsOnIt) {
  QTemporaryDir folder;
  CupsPrinterService service;
  PrinterSelection selection;
  selection.entries = service.ListPrinters();

  SelectPrinter(selection, static_cast<int>(selection.entries.indexOf(kA4Queue)), service, folder.filePath("qvprt"));
  EXPECT_FALSE(selection.CardPrintOffered());
  SelectPrinter(selection, static_cast<int>(selection.entries.indexOf(kCardQueue)), service, folder.filePath("qvprt"));
  ASSERT_TRUE(selection.CardPrintOffered());
  EXPECT_EQ(service.CurrentPrinterName(), kCardQueue);

  // The code leads back to the very paper: the driver's 55 x 91 mm card, not the 54.9 one.
  const QPageSize pageSize = service.PaperFor(*selection.cardPaperCode).pageSize;
  EXPECT_EQ(pageSize.key(), QStringLiteral("Card"));

  QFile::remove(OutputFile("card.pdf"));
  QPrinterPrintSurface surface(kCardQueue, [&](PaperCode code) { return service.PaperFor(code); });
  surface.SetPaper(*selection.cardPaperCode);
  surface.SetOrientation(Orientation::Portrait);
  surface.SetUnitsMillimetres();
  surface.SetFont(kWindowFontName, 20, false, false, false);
  surface.MoveTo(5, 10);
  surface.DrawText(QStringLiteral("カード"));
  ASSERT_TRUE(surface.EndDocument()) << surface.error().toStdString();

  const Output output = WaitForOutput(OutputFile("card.pdf"));
  ASSERT_FALSE(output.pdf.isEmpty()) << output.failure.toStdString();
  const QSizeF page = PdfPageSizeMm(OutputFile("card.pdf"));
  EXPECT_NEAR(std::min(page.width(), page.height()), 55.0, 0.05);
  EXPECT_NEAR(std::max(page.width(), page.height()), 91.0, 0.05);
}

// One line of text on A4 to the named printer: whether the print went, and why not.
std::pair<bool, QString> PrintOneLine(CupsPrinterService& service, const QString& printer, const QString& text) {
  QPrinterPrintSurface surface(printer, [&](PaperCode code) { return service.PaperFor(code); });
  surface.SetPaper(kPaperA4);
  surface.SetUnitsMillimetres();
  surface.SetFont(kWindowFontName, 20, false, false, false);
  surface.MoveTo(5, 10);
  surface.DrawText(text);
  const bool printed = surface.EndDocument();
  return {printed, surface.error()};
}

// Every job the server has, done or not.
int JobCount() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  return count;
}

// A document abandoned part-way, as a cancelled batch abandons it, sends the printer nothing; one
// of several pages goes as one job.
TEST(CupsPrinterServiceTest, AnAbandonedDocumentSendsNothingAndPagesGoAsOneJob) {
  CupsPrinterService service;
  const auto drawPages = [&](QPrinterPrintSurface& surface, int pages) {
    for (int page = 0; page < pages; ++page) {
      if (page > 0) surface.NewPage();
      surface.SetPaper(kPaperA4);
      surface.SetOrientation(Orientation::Portrait);
      surface.SetUnitsMillimetres();
      surface.SetFont(kWindowFontName, 20, false, false, false);
      surface.MoveTo(5, 10);
      surface.DrawText(QStringLiteral("ページ%1").arg(page + 1));
    }
  };
  const int jobsBefore = JobCount();
  {
    QPrinterPrintSurface surface(kA4Queue, [&](PaperCode code) { return service.PaperFor(code); });
    drawPages(surface, 2);
    surface.AbortDocument();
  }
  EXPECT_EQ(JobCount(), jobsBefore) << "an abandoned document was sent";

  QFile::remove(OutputFile("a4.pdf"));
  QPrinterPrintSurface surface(kA4Queue, [&](PaperCode code) { return service.PaperFor(code); });
  drawPages(surface, 3);
  ASSERT_TRUE(surface.EndDocument()) << surface.error().toStdString();
  EXPECT_EQ(JobCount(), jobsBefore + 1);
  const Output output = WaitForOutput(OutputFile("a4.pdf"));
  ASSERT_FALSE(output.pdf.isEmpty()) << output.failure.toStdString();
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {OutputFile("a4.pdf")});
  info.waitForFinished();
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages: +3\n"))));
}

// A printer taken away after it was chosen gets nothing, and no other printer does either: for a
// name it does not know, Qt keeps its default printer.
TEST(CupsPrinterServiceTest, APrinterThatIsGonePrintsNothingAnywhere) {
  CupsPrinterService service;
  const int jobsBefore = JobCount();
  const auto [printed, error] = PrintOneLine(service, QStringLiteral("Ostrel-Gone"), QStringLiteral("どこにも"));
  EXPECT_FALSE(printed);
  EXPECT_EQ(error, QStringLiteral("プリンタ「Ostrel-Gone」が見つかりません"));
  EXPECT_EQ(JobCount(), jobsBefore) << "a job was sent";
}

// A printer that rejects jobs is reported, not taken for printed, with the reason CUPS gives
// (under the message's own headline, "印刷できませんでした。").
TEST(CupsPrinterServiceTest, APrinterThatRejectsJobsIsReported) {
  const auto admin = [](const char* tool) {
    return QProcess::execute(QStringLiteral("/usr/sbin/") + QLatin1String(tool), {kA4Queue}) == 0;
  };
  ASSERT_TRUE(admin("cupsreject"));
  struct Accept {
    std::function<bool(const char*)> admin;
    ~Accept() { admin("cupsaccept"); }
  } acceptAgain{admin};
  CupsPrinterService service;
  const auto [printed, error] = PrintOneLine(service, kA4Queue, QStringLiteral("断られる"));
  EXPECT_FALSE(printed);
  EXPECT_TRUE(error.contains(u'"' + kA4Queue + u'"')) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("印刷できませんでした"))) << error.toStdString();
}

// The card paper is the later of the driver's two 55 x 91 mm cards, printed as the driver names
// it and with its unprintable strips; and the print takes it as it was when the printer was
// chosen, even after the printer's papers changed.
TEST(CupsPrinterServiceTest, TheCardPrintsOnThePaperFoundWhenThePrinterWasChosen) {
  QTemporaryDir folder;
  CupsPrinterService service;
  PrinterSelection selection;
  selection.entries = service.ListPrinters();
  SelectPrinter(selection, static_cast<int>(selection.entries.indexOf(kBorderCardQueue)), service,
                folder.filePath("qvprt"));
  ASSERT_TRUE(selection.CardPrintOffered());
  const auto expectTheCardWithStrips = [&] {
    const PrintPaper paper = service.PaperFor(*selection.cardPaperCode);
    EXPECT_EQ(paper.pageSize.key().toStdString(), "Card");
    ASSERT_TRUE(paper.uprightMargins);
    const QMarginsF strips = *paper.uprightMargins;
    EXPECT_EQ(std::vector<double>({strips.left(), strips.top(), strips.right(), strips.bottom()}),
              std::vector<double>({3, 2, 2, 2}));
    EXPECT_FALSE(paper.landscapeClockwise);
  };
  expectTheCardWithStrips();

  // Now the queue has the plain card printer's driver, whose list holds the 54.9 x 91 mm card
  // first and the 55 x 91 mm one edge to edge.
  const DriverChange change(kBorderCardQueue, kCardQueue);
  ASSERT_TRUE(change.changed());
  std::vector<std::pair<int, int>> sizes;
  for (const Paper& paper : CupsPrinterService().PaperList(kBorderCardQueue, QString())) {
    sizes.emplace_back(paper.widthTenthsMm, paper.heightTenthsMm);
  }
  ASSERT_EQ(sizes, (std::vector<std::pair<int, int>>{{549, 910}, {550, 910}, {2100, 2970}}));
  expectTheCardWithStrips();
}

// A preview draws on the paper as the print has it: A4 with the strips the printer's driver
// leaves unprinted (5 mm all round on the border queue, none on the A4 queue), the card with
// the driver's own strips.
TEST(CupsPrinterServiceTest, APreviewTakesThePrintersStrips) {
  CupsPrinterService service;
  service.ListPrinters();
  struct Case {
    QString queue;
    double strip;
  };
  for (const Case& c : {Case{kA4Queue, 0}, Case{kBorderCardQueue, 5}}) {
    MakePrinterCurrent(service, c.queue);
    const PrintPaper paper = service.PreviewPaperFor(kPaperA4);
    EXPECT_EQ(paper.pageSize.id(), QPageSize::A4);
    ASSERT_TRUE(paper.uprightMargins);
    for (const double side : {paper.uprightMargins->left(), paper.uprightMargins->top(),
                              paper.uprightMargins->right(), paper.uprightMargins->bottom()}) {
      EXPECT_NEAR(side, c.strip, 0.05) << c.queue.toStdString();
    }
  }
}

TEST(CupsPrinterServiceTest, RestartBringsTheRememberedPrinterBack) {
  QTemporaryDir root;
  testing::FakeSystemServices system;
  testing::FakeCommandHook hook;
  LiveIn(system, root);

  {
    testing::ScriptedPrompter prompter;
    CupsPrinterService service;
    AppState state;
    testing::RecordingSheetEditing editing(&state.sheet);
    StartUp(state, StartUpServices{hook, prompter, service, system, editing});
    EXPECT_EQ(state.printers.SelectedName(), kA4Queue);
    SelectPrinter(state.printers, static_cast<int>(state.printers.entries.indexOf(kCardQueue)), service,
                  state.printerNameFilePath);
    ShutDown(state, hook, prompter);
  }

  testing::ScriptedPrompter prompter;
  CupsPrinterService service;
  AppState state;
  testing::RecordingSheetEditing editing(&state.sheet);
  StartUp(state, StartUpServices{hook, prompter, service, system, editing});
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(state.printers.SelectedName(), kCardQueue);
  EXPECT_EQ(service.CurrentPrinterName(), kCardQueue);
  EXPECT_TRUE(state.printers.CardPrintOffered());
}

// Many Linux machines have no default queue: start-up then chooses the first listed printer,
// remembers it and checks its papers, as a choice in the list would.
TEST(CupsPrinterServiceTest, WithoutADefaultQueueStartUpChoosesTheFirstAndRemembersIt) {
  const testing::PrivateCupsServer server(QStringLiteral("--no-default"));
  ASSERT_TRUE(server.started());
  QTemporaryDir root;
  testing::FakeSystemServices system;
  testing::FakeCommandHook hook;
  LiveIn(system, root);
  testing::ScriptedPrompter prompter;
  CupsPrinterService service;
  ASSERT_EQ(service.CurrentPrinterName(), QString());
  AppState state;
  testing::RecordingSheetEditing editing(&state.sheet);
  StartUp(state, StartUpServices{hook, prompter, service, system, editing});

  EXPECT_TRUE(prompter.asked.empty());
  ASSERT_FALSE(state.printers.entries.isEmpty());
  EXPECT_EQ(state.printers.entries.first(), kA4Queue);
  EXPECT_EQ(state.printers.SelectedName(), kA4Queue);
  EXPECT_EQ(service.CurrentPrinterName(), kA4Queue);
  EXPECT_EQ(ReadPrinterNameFile(state.printerNameFilePath), std::optional<QString>(kA4Queue));
}

}  // namespace
}  // namespace ostrel
