#include "settings/settings_files.h"

#include "support/shell_testing.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::ContentOf;
using testing::TempFolder;

// ---------------------------------------------------------------------------------------------
// Settings file

TEST(SettingsFileTest, NineCp932LinesByteForByte) {
  TempFolder folder;
  const QString path = folder.Path("ostrel.ini");
  ASSERT_TRUE(WriteSettingsFile(path, QStringLiteral("見出し001.bmp"), QStringLiteral("1,5"), QStringLiteral("-2")));
  // The layout is an empty line, the name's CP932 bytes, each margin as a number with a blank
  // after it and a blank before a non-negative value, then five empty lines.
  EXPECT_EQ(ContentOf(path), QByteArray("\r\n"
                                        "\x8C\xA9\x8F\x6F\x82\xB5" "001.bmp\r\n"
                                        " 1.5 \r\n"
                                        "-2 \r\n"
                                        "\r\n\r\n\r\n\r\n\r\n"));

  const auto settings = ReadSettingsFile(path);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->headerPictureName, QStringLiteral("見出し001.bmp"));
  // On reading, the blanks are dropped and only the number text is kept.
  EXPECT_EQ(settings->leftMarginText, QStringLiteral("1.5"));
  EXPECT_EQ(settings->topMarginText, QStringLiteral("-2"));

  // Rewriting replaces the whole content.
  ASSERT_TRUE(WriteSettingsFile(path, QStringLiteral("**Nothing**"), QString(), QString()));
  // Empty margins are written as 0, and the file is rewritten from scratch in the same nine-line
  // layout.
  EXPECT_EQ(ContentOf(path), QByteArray("\r\n**Nothing**\r\n 0 \r\n 0 \r\n\r\n\r\n\r\n\r\n\r\n"));
}

// A picture or printer name with a comma or a leading blank comes back whole, and the margins
// behind it stay where they were.
TEST(SettingsFileTest, NamesWithCommasOrLeadingBlanksComeBackWhole) {
  TempFolder folder;
  // A comma inside the name and a leading blank both survive a round trip, and the margin fields
  // after the name still land on the right fields.
  for (const QString& name : {QStringLiteral("a,b.png"), QStringLiteral(" logo.png")}) {
    const QString path = folder.Path("ostrel.ini");
    ASSERT_TRUE(WriteSettingsFile(path, name, QStringLiteral("3"), QStringLiteral("7")));
    const auto settings = ReadSettingsFile(path);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->headerPictureName, name);
    EXPECT_EQ(settings->leftMarginText, QStringLiteral("3"));
    EXPECT_EQ(settings->topMarginText, QStringLiteral("7"));

    const QString printerFile = PrinterNameFilePath(folder.Path(), QStringLiteral("Ostrel"));
    ASSERT_TRUE(WritePrinterNameFile(printerFile, name));
    EXPECT_EQ(ReadPrinterNameFile(printerFile), name);
  }
}

// A name that would come back as another name is not written: the old files stay.
TEST(SettingsFileTest, NamesThatWouldNotReadBackAreNotWritten) {
  TempFolder folder;
  const QString path = folder.Path("ostrel.ini");
  ASSERT_TRUE(WriteSettingsFile(path, QStringLiteral("001.bmp"), QStringLiteral("3"), QStringLiteral("7")));
  const QString printerFile = PrinterNameFilePath(folder.Path(), QStringLiteral("Ostrel"));
  ASSERT_TRUE(WritePrinterNameFile(printerFile, QStringLiteral("Shop A4")));
  // A quote inside the name, a leading quote, and "é" are all refused.
  for (const QString& name : {QStringLiteral("x\",y.bmp"), QStringLiteral("\"logo.bmp"), QStringLiteral("café.bmp")}) {
    EXPECT_FALSE(WriteSettingsFile(path, name, QStringLiteral("1"), QStringLiteral("1")));
    // The refused writes must leave the earlier file readable, which this dereference relies on.
    EXPECT_EQ(ReadSettingsFile(path)->headerPictureName, QStringLiteral("001.bmp"));
    EXPECT_EQ(ReadSettingsFile(path)->leftMarginText, QStringLiteral("3"));
    EXPECT_FALSE(WritePrinterNameFile(printerFile, name));
    EXPECT_EQ(ReadPrinterNameFile(printerFile), QStringLiteral("Shop A4"));
  }
}

// One margin case: the text typed in the box, the exact line written, and the text read back at
// the next start.
struct MarginCase {
  const char* boxText;  // what the margin box holds
  const char* line;     // the settings file's line, without CR LF
  const char* readBack; // the box text the next start shows
};

// Shows a case as its quoted box text in gtest failure messages.
void PrintTo(const MarginCase& c, std::ostream* os) { *os << '"' << c.boxText << '"'; }

class MarginTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(MarginTest, WrittenAsNumberAndReadBackAsText) {
  const MarginCase& c = GetParam();
  TempFolder folder;
  const QString path = folder.Path("ostrel.ini");
  ASSERT_TRUE(WriteSettingsFile(path, QStringLiteral("001.bmp"), QString::fromUtf8(c.boxText), QStringLiteral("3")));
  // Only the third line changes between cases; the top margin is fixed at 3.
  const QByteArray expected = QByteArray("\r\n001.bmp\r\n") + c.line + "\r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n";
  EXPECT_EQ(ContentOf(path), expected);
  const auto settings = ReadSettingsFile(path);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->leftMarginText, QString::fromUtf8(c.readBack));
  EXPECT_EQ(settings->topMarginText, QStringLiteral("3"));
}

// Examples from the table: "1,5" becomes 1.5; "0.5" is written " .5 " without a leading zero and
// reads back as "0.5"; "12mm" stops at the letters, giving 12; blanks inside " 1 0 " are skipped,
// giving 10; "1e1" gives 10; "1E999" is out of range, giving 0; text with no number gives 0. In
// "１，５" the full-width comma becomes "," only after narrowing, too late to become a point, so the
// number ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, MarginTest,
    ::testing::Values(MarginCase{"1.5", " 1.5 ", "1.5"}, MarginCase{"1,5", " 1.5 ", "1.5"},
                      MarginCase{"abc", " 0 ", "0"}, MarginCase{"", " 0 ", "0"}, MarginCase{"0.5", " .5 ", "0.5"},
                      MarginCase{".5", " .5 ", "0.5"}, MarginCase{"-0.25", "-.25 ", "-0.25"},
                      MarginCase{"12mm", " 12 ", "12"}, MarginCase{" 1 0 ", " 10 ", "10"},
                      MarginCase{"1e1", " 10 ", "10"}, MarginCase{"1E999", " 0 ", "0"},
                      // full-width characters count as their half-width forms
                      MarginCase{"１．５", " 1.5 ", "1.5"}, MarginCase{"－２", "-2 ", "-2"},
                      MarginCase{"＋３\u3000４", " 34 ", "34"}, MarginCase{"１Ｅ２", " 100 ", "100"},
                      // commas are replaced before full-width forms are narrowed
                      MarginCase{"１，５", " 1 ", "1"}));

TEST(SettingsFileTest, MarginFieldsAreReadAsNumbers) {
  TempFolder folder;
  // Blanks and quotes around a margin field are allowed, and the value is read back in its
  // shortest form: "7.50" becomes "7.5" and "-.5" becomes "-0.5".
  const QString path = folder.WriteFile("ostrel.ini", "\r\n001.bmp\r\n  7.50  \r\n\"-.5\"\r\n");
  const auto settings = ReadSettingsFile(path);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->leftMarginText, QStringLiteral("7.5"));
  EXPECT_EQ(settings->topMarginText, QStringLiteral("-0.5"));
}

TEST(SettingsFileTest, FourFieldsAreNeeded) {
  TempFolder folder;
  // A missing file, an empty file, a file with only three fields, and a folder all give nullopt.
  EXPECT_EQ(ReadSettingsFile(folder.Path("absent.ini")), std::nullopt);
  EXPECT_EQ(ReadSettingsFile(folder.WriteFile("empty.ini", "")), std::nullopt);
  EXPECT_EQ(ReadSettingsFile(folder.WriteFile("three.ini", "\r\n001.bmp\r\n1\r\n")), std::nullopt);
  EXPECT_EQ(ReadSettingsFile(folder.MakeFolder("folder.ini")), std::nullopt);

  // Four fields are enough, however they are laid out.
  const auto short4 = ReadSettingsFile(folder.WriteFile("four.ini", "\r\n002.bmp\r\n1\r\n2"));
  ASSERT_TRUE(short4);
  EXPECT_EQ(short4->headerPictureName, QStringLiteral("002.bmp"));
  EXPECT_EQ(short4->topMarginText, QStringLiteral("2"));
  // Fields are counted by commas as well as lines, so a single line with four fields fills the
  // name and both margins.
  const auto oneLine = ReadSettingsFile(folder.WriteFile("line.ini", "x,003.bmp,4,5\r\n"));
  ASSERT_TRUE(oneLine);
  EXPECT_EQ(oneLine->headerPictureName, QStringLiteral("003.bmp"));
  EXPECT_EQ(oneLine->leftMarginText, QStringLiteral("4"));
  EXPECT_EQ(oneLine->topMarginText, QStringLiteral("5"));
}

TEST(SettingsFileTest, ProgramFoldersFileWinsAndIsWrittenBack) {
  TempFolder root;
  const QString programFolder = root.MakeFolder("program/Ostrel28");
  const QString settingsFolder = root.MakeFolder("config/Ostrel28");

  // The settings folder's path is returned even when neither file exists yet, so the first save
  // goes there.
  EXPECT_EQ(ChooseSettingsFilePath(settingsFolder, programFolder), settingsFolder + QStringLiteral("/ostrel.ini"));
  const QByteArray userFile("\r\nuser.bmp\r\n 1 \r\n 1 \r\n\r\n\r\n\r\n\r\n\r\n");
  root.WriteFile("config/Ostrel28/ostrel.ini", userFile);
  EXPECT_EQ(ChooseSettingsFilePath(settingsFolder, programFolder), settingsFolder + QStringLiteral("/ostrel.ini"));

  root.WriteFile("program/Ostrel28/ostrel.ini", "\r\nprogram.bmp\r\n 2 \r\n 2 \r\n\r\n\r\n\r\n\r\n\r\n");
  // Once the program folder has a file, that file wins over the user's.
  const QString path = ChooseSettingsFilePath(settingsFolder, programFolder);
  EXPECT_EQ(path, programFolder + QStringLiteral("/ostrel.ini"));
  const auto settings = ReadSettingsFile(path);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->headerPictureName, QStringLiteral("program.bmp"));

  ASSERT_TRUE(WriteSettingsFile(path, QStringLiteral("005.bmp"), QStringLiteral("4"), QStringLiteral("5")));
  EXPECT_EQ(ReadSettingsFile(programFolder + QStringLiteral("/ostrel.ini"))->headerPictureName,
            QStringLiteral("005.bmp"));
  // Saving goes to the program folder's file, and the user's file is left byte for byte.
  EXPECT_EQ(ContentOf(settingsFolder + QStringLiteral("/ostrel.ini")), userFile);
}

// ---------------------------------------------------------------------------------------------
// Printer-name file

TEST(PrinterNameFileTest, FiveLinesNamedAfterTheExecutable) {
  TempFolder folder;
  const QString path = PrinterNameFilePath(folder.Path(), QStringLiteral("Ostrel"));
  // The path is the folder plus "qvprt" plus the executable name, keeping its case.
  EXPECT_EQ(path, folder.Path("qvprtOstrel"));
  EXPECT_EQ(ReadPrinterNameFile(path), std::nullopt);

  ASSERT_TRUE(WritePrinterNameFile(path, QStringLiteral("事務所 Laser_A4")));
  // The name's CP932 bytes on the first line, then four empty lines, five CR LF in all.
  EXPECT_EQ(ContentOf(path), QByteArray("\x8E\x96\x96\xB1\x8F\x8A Laser_A4\r\n\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(ReadPrinterNameFile(path), QStringLiteral("事務所 Laser_A4"));

  ASSERT_TRUE(WritePrinterNameFile(path, QStringLiteral("Card")));
  EXPECT_EQ(ContentOf(path), QByteArray("Card\r\n\r\n\r\n\r\n\r\n"));

  // Started under another name, the program does not see that printer.
  const QString otherPath = PrinterNameFilePath(folder.Path(), QStringLiteral("ostrel-test"));
  // A different executable name gives a different file, so each name keeps its own printer.
  EXPECT_EQ(otherPath, folder.Path("qvprtostrel-test"));
  EXPECT_EQ(ReadPrinterNameFile(otherPath), std::nullopt);
  ASSERT_TRUE(WritePrinterNameFile(otherPath, QStringLiteral("Other")));
  EXPECT_EQ(ReadPrinterNameFile(path), QStringLiteral("Card"));
}

// Edited by hand on Linux, the files end their lines with a bare LF: read all the same.
TEST(SettingsFileTest, LinesEndingInABareLineFeedAreRead) {
  TempFolder folder;
  // Bare LF line ends work here.
  const auto settings = ReadSettingsFile(folder.WriteFile("ostrel.ini", "\n004.bmp\n 2.5 \n-1\n\n\n\n\n\n"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->headerPictureName, QStringLiteral("004.bmp"));
  EXPECT_EQ(settings->leftMarginText, QStringLiteral("2.5"));
  EXPECT_EQ(settings->topMarginText, QStringLiteral("-1"));
  // CR LF and LF mixed in one file work too.
  const auto mixed = ReadSettingsFile(folder.WriteFile("mixed.ini", "\r\n005.bmp\n1\r\n2\n"));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->headerPictureName, QStringLiteral("005.bmp"));
  EXPECT_EQ(ReadPrinterNameFile(folder.WriteFile("qvprtL", "Laser\n\n\n\n\n")), QStringLiteral("Laser"));
}

TEST(PrinterNameFileTest, FirstFieldOfWhatIsThere) {
  TempFolder folder;
  // Leading blanks are skipped but the trailing blank in "Laser " is kept, unlike margin fields,
  // whose blanks all go.
  EXPECT_EQ(ReadPrinterNameFile(folder.WriteFile("qvprtA", "  Laser \r\nignored\r\n")), QStringLiteral("Laser "));
  // Empty lines give an empty name, while an empty file gives nullopt.
  EXPECT_EQ(ReadPrinterNameFile(folder.WriteFile("qvprtB", "\r\n\r\n\r\n\r\n\r\n")), QString());
  EXPECT_EQ(ReadPrinterNameFile(folder.WriteFile("qvprtC", "")), std::nullopt);
  // A byte that is not valid CP932 is read as U+FFFD, not rejected.
  EXPECT_EQ(ReadPrinterNameFile(folder.WriteFile("qvprtD", "Pr\xFFnter")), QStringLiteral("Pr\uFFFDnter"));
}

}  // namespace
}  // namespace ostrel
