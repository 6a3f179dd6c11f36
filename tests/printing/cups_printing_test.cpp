#include "printing/cups_printer_service.h"
#include "printing/printer_selection.h"
#include "printing/qprinter_print_surface.h"
#include "shell/settings_files.h"
#include "shell/startup.h"
#include "support/fake_command_hook.h"
#include "support/fake_system_services.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The private CUPS server holds "Ostrel-A4" (the default) and "Ostrel-Card", whose driver offers
// A4, a card of 54.9 x 91 mm and a card of 55 x 91 mm; each queue writes what it prints to
// out/<queue>.pdf in the server's folder.
const QString kA4Queue = QStringLiteral("Ostrel-A4");
const QString kCardQueue = QStringLiteral("Ostrel-Card");

// libcups reads the server's address when it first connects, which is after this.
const bool kPrivateServerChosen = qputenv("CUPS_SERVER", OSTREL_CUPS_DIR "/cups.sock");

QString OutputFile(const char* name) { return QStringLiteral(OSTREL_CUPS_DIR "/out/") + name; }

// Waits until the queue has written its whole file: the file exists and no job is left.
QByteArray WaitForOutput(const QString& path) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000) {
    QProcess jobs;
    jobs.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    jobs.waitForFinished();
    if (QFile::exists(path) && jobs.readAllStandardOutput().trimmed().isEmpty()) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly) && file.size() > 0) return file.readAll();
    }
    QThread::msleep(100);
  }
  return {};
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
  const QPageSize pageSize = service.PageSizeFor(*selection.cardPaperCode);
  EXPECT_EQ(pageSize.key(), QStringLiteral("Card"));

  QFile::remove(OutputFile("card.pdf"));
  QPrinterPrintSurface surface(kCardQueue, [&](PaperCode code) { return service.PageSizeFor(code); });
  surface.SetPaper(*selection.cardPaperCode);
  surface.SetOrientation(Orientation::Portrait);
  surface.SetUnitsMillimetres();
  surface.SetFont(kWindowFontName, 20, false, false, false);
  surface.MoveTo(5, 10);
  surface.DrawText(QStringLiteral("カード"));
  ASSERT_TRUE(surface.EndDocument()) << surface.error().toStdString();

  ASSERT_FALSE(WaitForOutput(OutputFile("card.pdf")).isEmpty());
  const QSizeF page = PdfPageSizeMm(OutputFile("card.pdf"));
  EXPECT_NEAR(std::min(page.width(), page.height()), 55.0, 0.05);
  EXPECT_NEAR(std::max(page.width(), page.height()), 91.0, 0.05);
}

TEST(CupsPrinterServiceTest, RestartBringsTheRememberedPrinterBack) {
  QTemporaryDir root;
  testing::FakeSystemServices system;
  testing::FakeCommandHook hook;
  system.appDataFolder = root.filePath(QStringLiteral("config"));
  system.programFolder = root.filePath(QStringLiteral("Ostrel28"));
  system.driveRoot = root.path() + u'/';
  system.currentFolder = root.path();
  QDir().mkpath(system.programFolder);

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

}  // namespace
}  // namespace ostrel
