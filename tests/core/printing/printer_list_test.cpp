/*
 * Tests how ParsePrinterList reads the printer-list program's output, where every field ends in a
 * NUL. The records are "printer" (name, default flag, port), then one "papers" record naming a
 * listed printer, then "paper" records (place, width and height in hundredths of a millimetre,
 * name). A paper's code is kFirstListedPaperCode plus its place, and any output out of this order
 * or shape is refused as a whole. FetchPrinterList is checked for the error it reports when the
 * program is missing.
 */
#include "printing/printer_list.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Fields as the printer-list program writes them, each ended by a NUL.
QByteArray Fields(std::initializer_list<const char*> fields) {
  QByteArray bytes;
  for (const char* field : fields) bytes.append(field).append('\0');
  return bytes;
}

TEST(PrinterListTest, ReadsThePrintersAndThePapersOfTheOneItNames) {
  // The default flag is "0" or "1". A name may contain a slash.
  const auto list = ParsePrinterList(Fields({"printer", "Ostrel-A4", "0", "file:///out/a4.pdf",        //
                                             "printer", "Kasse/2", "1", "ipp://kasse/ipp/print",       //
                                             "papers", "Kasse/2",                                     //
                                             "paper", "0", "21000", "29700", "iso_a4_210x297mm",       //
                                             "paper", "2", "5496", "9098", "om_card_55x91mm"}));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->printers.size(), 2u);
  EXPECT_EQ(list->printers[0].name, QStringLiteral("Ostrel-A4"));
  EXPECT_FALSE(list->printers[0].isDefault);
  EXPECT_EQ(list->printers[1].name, QStringLiteral("Kasse/2"));
  EXPECT_TRUE(list->printers[1].isDefault);
  EXPECT_EQ(list->Find(QStringLiteral("Kasse/2"))->port, QStringLiteral("ipp://kasse/ipp/print"));
  // Find matches names case-sensitively.
  EXPECT_EQ(list->Find(QStringLiteral("kasse/2")), nullptr);
  EXPECT_EQ(list->papersOf, QStringLiteral("Kasse/2"));
  // Codes from the places in libcups' list; hundredths to tenths, halves to even.
  ASSERT_EQ(list->papers.size(), 2u);
  EXPECT_EQ(list->papers[0].code, kFirstListedPaperCode);
  // Hundredths of a millimetre are turned into tenths, rounded: 5496 becomes 550 and 9098 becomes
  // 910.
  EXPECT_EQ(std::make_pair(list->papers[0].widthTenthsMm, list->papers[0].heightTenthsMm), std::make_pair(2100, 2970));
  EXPECT_EQ(list->papers[1].code, kFirstListedPaperCode + 2);
  EXPECT_EQ(std::make_pair(list->papers[1].widthTenthsMm, list->papers[1].heightTenthsMm), std::make_pair(550, 910));
  EXPECT_EQ(list->papers[1].name, QStringLiteral("om_card_55x91mm"));
}

TEST(PrinterListTest, NothingWrittenIsNoPrinters) {
  // Empty output is a valid list, not a failure.
  const auto list = ParsePrinterList(QByteArray());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->printers.empty());
  EXPECT_TRUE(list->papers.empty());
}

TEST(PrinterListTest, PapersPastTheLastCodeAreLeftOut) {
  // Place 65279 gives code 0xFFFF, so kFirstListedPaperCode is 256. Place 65280 would pass 0xFFFF,
  // so that paper is dropped while the list is still accepted.
  const auto list = ParsePrinterList(
      Fields({"printer", "P", "1", "", "papers", "P", "paper", "65279", "100", "100", "last", "paper", "65280", "100",
              "100", "beyond"}));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->papers.size(), 1u);
  EXPECT_EQ(list->papers[0].code, 0xFFFF);
}

TEST(PrinterListTest, AnythingButAWholeListIsRefused) {
  const QByteArray printer = Fields({"printer", "P", "1", "file:///p"});
  const QByteArray papers = Fields({"papers", "P"});
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"cut off in a field", printer + papers + Fields({"paper", "0", "100", "100"}).append("a4")},
      {"cut off in a record", printer + papers + Fields({"paper", "0", "100"})},
      {"an unknown record", printer + Fields({"queue", "P"}) + papers},
      {"printers without papers", printer},
      {"a printer without a name", Fields({"printer", "", "1", ""}) + papers},
      {"a default flag of 2", Fields({"printer", "P", "2", ""}) + papers},
      {"papers of a printer not listed", printer + Fields({"papers", "Q"})},
      {"papers twice", printer + papers + papers},
      {"a paper before the papers", printer + Fields({"paper", "0", "100", "100", "a4"}) + papers},
      {"a printer after the papers", printer + papers + printer},
      {"a width that is no number", printer + papers + Fields({"paper", "0", "wide", "100", "a4"})},
      {"a place before the list", printer + papers + Fields({"paper", "-1", "100", "100", "a4"})},
  };
  // Each case has to make the parse fail; the stream message names the case that did not.
  for (const auto& [what, output] : cases) EXPECT_FALSE(ParsePrinterList(output)) << what;
}

TEST(PrinterListTest, AMissingProgramIsNoListAndSaysWhy) {
  QTemporaryDir empty;
  QString error;
  // The empty folder does not contain the program, so no list is returned and the error names the
  // program.
  EXPECT_FALSE(FetchPrinterList(empty.path(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("ostrel-printers"))) << error.toStdString();
}

}  // namespace
}  // namespace ostrel
