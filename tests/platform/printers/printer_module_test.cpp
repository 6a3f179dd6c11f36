#include "printers/cups_printer_service.h"
#include "printing/printer_list_format.h"
#include "printing/printer_module.h"
#include "support/private_cups_server.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The private CUPS server's queues, "Ostrel-A4" the default; the module and the printer-list
// program as built beside the programs.
const bool kPrivateServerChosen = qputenv("CUPS_SERVER", OSTREL_CUPS_DIR "/cups.sock");
const QString kProgramFolder = QStringLiteral(OSTREL_PROGRAM_DIR);
const QString kA4Queue = QStringLiteral("Ostrel-A4");
const QString kCardQueue = QStringLiteral("Ostrel-Card");
const QString kBorderCardQueue = QStringLiteral("Ostrel-Border-Card");

std::vector<std::tuple<int, int, int, QString>> Sizes(const std::vector<Paper>& papers) {
  std::vector<std::tuple<int, int, int, QString>> sizes;
  for (const Paper& paper : papers) sizes.emplace_back(paper.code, paper.widthTenthsMm, paper.heightTenthsMm, paper.name);
  return sizes;
}

// Whether this process has the printing module loaded (the tests link its code statically, so
// only a load maps the module's file).
bool ModuleLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(kPrinterModuleFile);
}

// A folder holding copies of some of the files beside the programs.
struct ProgramFolderWith {
  explicit ProgramFolderWith(const QStringList& files) {
    for (const QString& file : files) QFile::copy(kProgramFolder + u'/' + file, folder.filePath(file));
  }
  QTemporaryDir folder;
};

TEST(PrinterModuleTest, TheModuleBesideTheProgramsListsThePrintersAndPrintsOnThem) {
  QString error;
  const auto printers = LoadPrinterModule(kProgramFolder, &error);
  ASSERT_TRUE(printers) << error.toStdString();
  EXPECT_TRUE(printers->ListPrinters().contains(kCardQueue));
  EXPECT_EQ(printers->CurrentPrinterName(), kA4Queue);
  const auto surface = printers->SurfaceFor(kA4Queue);
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->error().isEmpty()) << surface->error().toStdString();
}

TEST(PrinterModuleTest, AFolderWithoutTheModuleGivesNoBackendAndSaysWhy) {
  QTemporaryDir empty;
  QString error;
  EXPECT_FALSE(LoadPrinterModule(empty.path(), &error));
  EXPECT_TRUE(error.contains(QString::fromLatin1(kPrinterModuleFile))) << error.toStdString();
}

// Start-up's questions are answered by the printer-list program, as the service itself would
// answer them, without loading the module; another printer's papers load it.
TEST(PreloadedPrinterBackendTest, AnswersAsTheServiceItselfDoes) {
  CupsPrinterService direct;
  const QStringList queues = direct.ListPrinters();
  const QString port = direct.CurrentPrinterPort();
  PreloadedPrinterBackend preloaded(kProgramFolder);

  EXPECT_EQ(preloaded.ListPrinters(), queues);
  EXPECT_EQ(preloaded.CurrentPrinterName(), kA4Queue);
  EXPECT_EQ(preloaded.CurrentPrinterPort(), port);
  EXPECT_EQ(Sizes(preloaded.PaperList(kA4Queue, port)), Sizes(direct.PaperList(kA4Queue, port)));
  preloaded.SetCurrentPrinter(kCardQueue);
  EXPECT_EQ(preloaded.CurrentPrinterName(), kCardQueue);
  direct.SetCurrentPrinter(kCardQueue);
  EXPECT_EQ(preloaded.CurrentPrinterPort(), direct.CurrentPrinterPort());
  EXPECT_EQ(preloaded.ListPrinters(), queues);
  EXPECT_FALSE(ModuleLoaded());

  EXPECT_EQ(Sizes(preloaded.PaperList(kCardQueue, QString())), Sizes(direct.PaperList(kCardQueue, QString())));
  EXPECT_TRUE(ModuleLoaded());
  EXPECT_EQ(preloaded.CurrentPrinterName(), kCardQueue);
  EXPECT_EQ(preloaded.ListPrinters(), queues);
}

// The card's code from the list leads the module, loaded to print, to the very card: the module
// is told the printer and reads its papers when it takes over.
TEST(PreloadedPrinterBackendTest, TheModulePrintsOnThePapersTheListGave) {
  const testing::PrivateCupsServer server(QStringLiteral("--default=") + kBorderCardQueue);
  ASSERT_TRUE(server.started());
  PreloadedPrinterBackend preloaded(kProgramFolder);
  ASSERT_EQ(preloaded.CurrentPrinterName(), kBorderCardQueue);
  std::optional<PaperCode> card;
  for (const Paper& paper : preloaded.PaperList(kBorderCardQueue, preloaded.CurrentPrinterPort())) {
    if (paper.widthTenthsMm == 550 && paper.heightTenthsMm == 910) card = paper.code;
  }
  ASSERT_TRUE(card);
  EXPECT_FALSE(ModuleLoaded());

  const auto surface = preloaded.SurfaceFor(kBorderCardQueue);
  ASSERT_TRUE(surface);
  surface->SetPaper(*card);
  surface->SetOrientation(Orientation::Portrait);
  surface->SetUnitsMillimetres();
  EXPECT_TRUE(surface->error().isEmpty()) << surface->error().toStdString();
  // 55 x 91 mm, less the strips of 3 mm on the left and 2 mm elsewhere.
  EXPECT_NEAR(surface->PageWidth(), 50, 0.05);
  EXPECT_NEAR(surface->PageHeight(), 87, 0.05);
}

TEST(PreloadedPrinterBackendTest, WithoutTheListProgramTheModuleAnswers) {
  const ProgramFolderWith module({QString::fromLatin1(kPrinterModuleFile)});
  CupsPrinterService direct;
  PreloadedPrinterBackend preloaded(module.folder.path());
  EXPECT_EQ(preloaded.ListPrinters(), direct.ListPrinters());
  EXPECT_TRUE(ModuleLoaded());
  EXPECT_EQ(preloaded.CurrentPrinterName(), kA4Queue);
  EXPECT_EQ(Sizes(preloaded.PaperList(kA4Queue, QString())), Sizes(direct.PaperList(kA4Queue, QString())));
}

TEST(PreloadedPrinterBackendTest, WithoutTheModuleThereAreNoPrinters) {
  const ProgramFolderWith listOnly({QString::fromLatin1(kPrinterListProgram)});
  PreloadedPrinterBackend preloaded(listOnly.folder.path());
  EXPECT_TRUE(preloaded.ListPrinters().isEmpty());
  EXPECT_TRUE(preloaded.CurrentPrinterName().isEmpty());
  EXPECT_TRUE(preloaded.CurrentPrinterPort().isEmpty());
  EXPECT_TRUE(preloaded.PaperList(kA4Queue, QString()).empty());
  EXPECT_EQ(preloaded.SurfaceFor(kA4Queue), nullptr);
}

// A module that is there but does not load: the listed printers cannot be printed on, and from
// then on there are none.
TEST(PreloadedPrinterBackendTest, AModuleThatDoesNotLoadGivesNoSurfaceAndNoMorePrinters) {
  const ProgramFolderWith listOnly({QString::fromLatin1(kPrinterListProgram)});
  QFile broken(listOnly.folder.filePath(QString::fromLatin1(kPrinterModuleFile)));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a library");
  broken.close();
  PreloadedPrinterBackend preloaded(listOnly.folder.path());
  EXPECT_TRUE(preloaded.ListPrinters().contains(kA4Queue));
  EXPECT_EQ(preloaded.SurfaceFor(kA4Queue), nullptr);
  EXPECT_TRUE(preloaded.ListPrinters().isEmpty());
}

TEST(PrinterListProgramTest, HelpsAndRefusesArguments) {
  const QString program = kProgramFolder + u'/' + QString::fromLatin1(kPrinterListProgram);
  QProcess help;
  help.start(program, {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished());
  EXPECT_EQ(help.exitCode(), 0);
  EXPECT_TRUE(help.readAllStandardOutput().startsWith("Usage: ostrel-printers"));

  QProcess wrong;
  wrong.start(program, {QStringLiteral("--all")});
  ASSERT_TRUE(wrong.waitForFinished());
  EXPECT_EQ(wrong.exitCode(), 2);
  EXPECT_TRUE(wrong.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(wrong.readAllStandardError().startsWith("ostrel-printers: unexpected argument: --all"));
}

}  // namespace
}  // namespace ostrel
