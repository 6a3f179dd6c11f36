/*
 * Tests how a PrinterSelection follows the current printer through a fake printer service.
 * CheckCardPaper asks for the current printer's paper list and keeps a card paper code only for an
 * upright 550 by 910 paper. MakePrinterCurrent switches only to an installed printer other than
 * the current one. SelectPrinter makes the chosen entry current, writes its name to the
 * printer-name file and checks the paper again. The fake records each paper-list request and each
 * change of printer, so the tests can count calls.
 */
#include "printing/printer_selection.h"
#include "settings/settings_files.h"
#include "support/fake_printer_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FakePrinterService;

// One paper-list scenario: each pair is width then height, as the upright and lying cases show,
// and `expected` is the code the check must leave, or none.
struct CardCase {
  const char* name;
  std::vector<std::pair<int, int>> papers;
  std::optional<PaperCode> expected;
};

// gtest calls this to show a case by its name instead of dumping its fields.
void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

class CardPaperTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardPaperTest, OnlyAnUpright55By91PaperCounts) {
  FakePrinterService service;
  service.AddPrinter(QStringLiteral("P"), GetParam().papers);
  service.current = QStringLiteral("P");
  PrinterSelection selection;
  selection.cardPaperCode = PaperCode(999);  // left over from an earlier printer
  // Called on a selection that already holds 999, so every case also proves that a stale code is
  // overwritten or cleared.
  CheckCardPaper(selection, service);
  EXPECT_EQ(selection.cardPaperCode, GetParam().expected);
  EXPECT_EQ(selection.CardPrintOffered(), GetParam().expected.has_value());
  // Exactly one lookup, keyed by printer name and port as the fake records it.
  EXPECT_EQ(service.paperListsAsked, QStringList{QStringLiteral("P|port:P")});
}

// The expected codes match 256 plus the matching paper's position: 257 for the second paper, 258
// for the third. When two papers match, the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Papers, CardPaperTest,
    ::testing::Values(CardCase{"upright_card", {{2100, 2970}, {550, 910}}, PaperCode(257)},
                      CardCase{"lying_card", {{910, 550}}, std::nullopt},
                      CardCase{"slightly_narrow", {{549, 910}}, std::nullopt},
                      CardCase{"later_match_wins", {{550, 910}, {2100, 2970}, {550, 910}}, PaperCode(258)},
                      CardCase{"no_papers", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// "b" differs from "B" only in case and still does not count, and an unknown name does nothing.
// Neither reaches the service.
TEST(MakePrinterCurrentTest, ChangesOnlyToAnInstalledOtherPrinter) {
  FakePrinterService service;
  service.AddPrinter(QStringLiteral("A"));
  service.AddPrinter(QStringLiteral("B"));
  service.current = QStringLiteral("A");

  MakePrinterCurrent(service, QStringLiteral("A"));
  MakePrinterCurrent(service, QStringLiteral("b"));
  MakePrinterCurrent(service, QStringLiteral("Gone"));
  EXPECT_TRUE(service.madeCurrent.isEmpty());
  EXPECT_EQ(service.current, QStringLiteral("A"));

  MakePrinterCurrent(service, QStringLiteral("B"));
  EXPECT_EQ(service.madeCurrent, QStringList{QStringLiteral("B")});
}

TEST(SelectPrinterTest, RemembersMakesCurrentAndChecksEveryTime) {
  QTemporaryDir folder;
  const QString nameFile = folder.filePath(QStringLiteral("qvprtostrel"));
  FakePrinterService service;
  service.AddPrinter(QStringLiteral("Card"), {{550, 910}});
  service.AddPrinter(QStringLiteral("Plain"), {{2100, 2970}});
  service.current = QStringLiteral("Plain");
  PrinterSelection selection;
  // The entries are copied from the fake so that the indices below follow the AddPrinter order: 0
  // is Card and 1 is Plain.
  selection.entries = service.printers;

  SelectPrinter(selection, 0, service, nameFile);
  EXPECT_EQ(service.current, QStringLiteral("Card"));
  // Card's only paper is at position 0, which gives 256.
  EXPECT_EQ(selection.cardPaperCode, std::optional<PaperCode>(256));
  EXPECT_EQ(ReadPrinterNameFile(nameFile), std::optional<QString>(QStringLiteral("Card")));

  // A printer without card stock takes the card print away at once.
  SelectPrinter(selection, 1, service, nameFile);
  EXPECT_FALSE(selection.CardPrintOffered());
  EXPECT_EQ(ReadPrinterNameFile(nameFile), std::optional<QString>(QStringLiteral("Plain")));

  // Choosing the chosen printer again rewrites the file and looks the papers up again.
  QFile::remove(nameFile);
  SelectPrinter(selection, 1, service, nameFile);
  EXPECT_EQ(ReadPrinterNameFile(nameFile), std::optional<QString>(QStringLiteral("Plain")));
  // One lookup for each of the three calls, so a repeated choice is never answered from the
  // earlier result.
  EXPECT_EQ(service.paperListsAsked.size(), 3);
}

}  // namespace
}  // namespace ostrel
