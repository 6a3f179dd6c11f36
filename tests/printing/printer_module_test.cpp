/*
 * Checks the printer module loaded from a program folder, and PreloadedPrinterBackend, against the
 * private CUPS server chosen by CUPS_SERVER. Two tests load the module from the built program
 * folder and from an empty folder, where loading must fail and name the missing file. Two more
 * compare the preloaded backend's answers with a CupsPrinterService asked directly, and check that
 * the backend gives empty answers and a null surface when the module is absent.
 */
#include "printing/cups_printer_service.h"
#include "printing/printer_module.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The private CUPS server's queues, "Ostrel-A4" the default; the module as built beside the
// programs.
const bool kPrivateServerChosen = qputenv("CUPS_SERVER", OSTREL_CUPS_DIR "/cups.sock");
// The folder the module is built into, given at build time.
const QString kProgramFolder = QStringLiteral(OSTREL_PROGRAM_DIR);

// Turns each list into tuples of code, size and name, so that EXPECT_EQ can compare two lists in
// order and print them when they differ.
std::vector<std::tuple<int, int, int, QString>> Sizes(const std::vector<Paper>& papers) {
  std::vector<std::tuple<int, int, int, QString>> sizes;
  for (const Paper& paper : papers) sizes.emplace_back(paper.code, paper.widthTenthsMm, paper.heightTenthsMm, paper.name);
  return sizes;
}

TEST(PrinterModuleTest, TheModuleBesideTheProgramsListsThePrintersAndPrintsOnThem) {
  QString error;
  const auto printers = LoadPrinterModule(kProgramFolder, &error);
  ASSERT_TRUE(printers) << error.toStdString();
  EXPECT_TRUE(printers->ListPrinters().contains(QStringLiteral("Ostrel-Card")));
  EXPECT_EQ(printers->CurrentPrinterName(), QStringLiteral("Ostrel-A4"));
  const auto surface = printers->SurfaceFor(QStringLiteral("Ostrel-A4"));
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->error().isEmpty()) << surface->error().toStdString();
}

TEST(PrinterModuleTest, AFolderWithoutTheModuleGivesNoBackendAndSaysWhy) {
  QTemporaryDir empty;
  QString error;
  EXPECT_FALSE(LoadPrinterModule(empty.path(), &error));
  EXPECT_TRUE(error.contains(QString::fromLatin1(kPrinterModuleFile))) << error.toStdString();
}

// The helper thread's answers are the ones start-up would have got itself.
TEST(PreloadedPrinterBackendTest, AnswersAsTheServiceItselfDoes) {
  CupsPrinterService direct;
  const QStringList queues = direct.ListPrinters();
  const QString port = direct.CurrentPrinterPort();
  // Built after `direct` has been asked, so both see the same server state.
  PreloadedPrinterBackend preloaded(kProgramFolder);

  EXPECT_EQ(preloaded.ListPrinters(), queues);
  EXPECT_EQ(preloaded.CurrentPrinterName(), QStringLiteral("Ostrel-A4"));
  EXPECT_EQ(preloaded.CurrentPrinterPort(), port);
  // The default printer's papers, fetched on the helper thread, then asked afresh.
  EXPECT_EQ(Sizes(preloaded.PaperList(QStringLiteral("Ostrel-A4"), port)),
            Sizes(direct.PaperList(QStringLiteral("Ostrel-A4"), port)));
  // Asked a second time, because the answer fetched ahead of time must match on a repeat call as
  // well as on the first.
  EXPECT_EQ(Sizes(preloaded.PaperList(QStringLiteral("Ostrel-A4"), port)),
            Sizes(direct.PaperList(QStringLiteral("Ostrel-A4"), port)));
  // Another printer, and the list asked again.
  preloaded.SetCurrentPrinter(QStringLiteral("Ostrel-Card"));
  EXPECT_EQ(preloaded.CurrentPrinterName(), QStringLiteral("Ostrel-Card"));
  // The Card queue was not the default at start, so its paper list has to be fetched now rather
  // than taken from what was loaded ahead.
  EXPECT_EQ(Sizes(preloaded.PaperList(QStringLiteral("Ostrel-Card"), QString())),
            Sizes(direct.PaperList(QStringLiteral("Ostrel-Card"), QString())));
  EXPECT_EQ(preloaded.ListPrinters(), queues);
}

TEST(PreloadedPrinterBackendTest, WithoutTheModuleThereAreNoPrinters) {
  QTemporaryDir empty;
  PreloadedPrinterBackend preloaded(empty.path());
  EXPECT_TRUE(preloaded.ListPrinters().isEmpty());
  EXPECT_TRUE(preloaded.CurrentPrinterName().isEmpty());
  EXPECT_TRUE(preloaded.CurrentPrinterPort().isEmpty());
  EXPECT_TRUE(preloaded.PaperList(QStringLiteral("Ostrel-A4"), QString()).empty());
  // With no module there is no surface at all: the result is nullptr, not a surface holding an
  // error.
  EXPECT_EQ(preloaded.SurfaceFor(QStringLiteral("Ostrel-A4")), nullptr);
}

}  // namespace
}  // namespace ostrel
