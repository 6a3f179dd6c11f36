/*
 * Checks the text-file layer and how its parts fit together. TextToNumber and FormatNumber read
 * and write numbers with a full stop whatever the locale. TextFileWriter builds code page 932
 * bytes line by line with CR LF ends, and TextFileReader hands back one field value per call until
 * it returns nothing. ReadFileBytes reads with a size limit, and WriteFileAtomically replaces
 * files. Many tests chain these, reading back what was written or parsing a formatted number
 * again, so a change on one side shows as a failed round trip. Tests that change the process
 * locale or folder permissions restore them before leaving.
 */
#include "text/text_file.h"

#include "support/permissions_enforced.h"
#include "support/shell_testing.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>


namespace ostrel {
namespace {

using testing::ContentOf;
using testing::TempFolder;

// ---------------------------------------------------------------------------------------------
// TextToNumber

struct NumberCase {
  const char* text;
  double expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  ::PrintTo(QByteArray(c.text), os);
  *os << " -> " << c.expected;
}

class TextToNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberTest, ReadsTheLeadingNumber) {
  const NumberCase& c = GetParam();
  const double value = TextToNumber(QString::fromUtf8(c.text));
  EXPECT_EQ(value, c.expected);
  // EXPECT_EQ counts -0.0 as equal to 0.0, so the sign bit is checked on its own: "-0" and "-0.0"
  // must yield positive zero.
  EXPECT_FALSE(std::signbit(value) && value == 0.0) << "negative zero";
}

// Some traced rows: "1E5E3" stops at the second E, giving 1e5. "1E" and "1E-" with no exponent
// digits keep the mantissa 1. Blanks, tabs and LFs anywhere are skipped, so " \t\n-1 . 5" gives
// -1.5. Full-width digits, a second sign or a leading comma give 0. Overflow (1E309) and underflow
// (1E-400) both give 0, never infinity.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToNumberTest,
    ::testing::Values(
        // plain numbers and signs
        NumberCase{"12", 12}, NumberCase{"+12", 12}, NumberCase{"-12", -12}, NumberCase{"007", 7},
        NumberCase{"-0", 0}, NumberCase{"-0.0", 0},
        // decimals, correctly rounded
        NumberCase{"1.5", 1.5}, NumberCase{".5", 0.5}, NumberCase{"-.5", -0.5}, NumberCase{"5.", 5},
        NumberCase{"0.1", 0.1}, NumberCase{"11.25", 11.25}, NumberCase{"-2.675", -2.675},
        // exponents, with E or e
        NumberCase{"1E3", 1000}, NumberCase{"1e3", 1000}, NumberCase{"2.5E-2", 0.025}, NumberCase{"1E+2", 100},
        NumberCase{".5e1", 5}, NumberCase{"1E", 1}, NumberCase{"1E-", 1}, NumberCase{"1E+", 1},
        NumberCase{"1E5E3", 1e5}, NumberCase{"1E2.5", 100},
        // blanks, tabs and line feeds are ignored wherever they are
        NumberCase{"1 2", 12}, NumberCase{" \t\n-1 . 5", -1.5}, NumberCase{"1 e 2", 100}, NumberCase{"- 3", -3},
        NumberCase{"  ", 0},
        // reading stops at the first other character
        NumberCase{"12abc", 12}, NumberCase{"1,5", 1}, NumberCase{"1..5", 1}, NumberCase{"1.2.3", 1.2},
        NumberCase{"1\r2", 1}, NumberCase{"3-4", 3}, NumberCase{"0x10", 0}, NumberCase{"１２", 0},
        // texts without a number
        NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"-", 0}, NumberCase{".", 0}, NumberCase{"-.", 0},
        NumberCase{"--1", 0}, NumberCase{"+-1", 0}, NumberCase{"E5", 0}, NumberCase{".E5", 0},
        NumberCase{",5", 0},
        // numbers a double cannot hold
        NumberCase{"1E309", 0}, NumberCase{"-1E309", 0}, NumberCase{"1E99999999999999999999", 0},
        NumberCase{"1E-400", 0}, NumberCase{"1.7976931348623157E308", 1.7976931348623157e308}));

TEST(TextToNumberLimits, VeryLongNumbers) {
  // 400 nines lie beyond the largest double, and 0. followed by 400 zeros then 1 lies below the
  // smallest one, so both fall to 0.
  EXPECT_EQ(TextToNumber(QString(400, u'9')), 0.0);
  EXPECT_EQ(TextToNumber(QStringLiteral("0.") + QString(400, u'0') + u'1'), 0.0);
  // Long, but within range: read correctly rounded.
  EXPECT_EQ(TextToNumber(QString(300, u'1') + QStringLiteral("E-290")), 1111111111.11111111111111111111);
}

// ---------------------------------------------------------------------------------------------
// FormatNumber and RoundHalfEven

struct FormatCase {
  double value;
  const char* files;   // without a zero before the point
  const char* boxes;   // with it
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.value; }

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, ShortestDecimalForm) {
  const FormatCase& c = GetParam();
  // The second argument only decides whether a zero goes before the point, as in ".5" against
  // "0.5".
  EXPECT_EQ(FormatNumber(c.value, false), QString::fromLatin1(c.files));
  EXPECT_EQ(FormatNumber(c.value, true), QString::fromLatin1(c.boxes));
}

// The plain form holds down to 0.0001, while 0.00001 switches to "1E-05". A 15-digit integer stays
// plain, but 1e15 becomes "1E+15". Exponents keep at least two digits, and infinity and NaN both
// format as "0".
INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumberTest,
    ::testing::Values(FormatCase{0, "0", "0"}, FormatCase{-0.0, "0", "0"}, FormatCase{1.5, "1.5", "1.5"},
                      FormatCase{0.5, ".5", "0.5"}, FormatCase{-0.5, "-.5", "-0.5"}, FormatCase{-2, "-2", "-2"},
                      FormatCase{11.25, "11.25", "11.25"}, FormatCase{100, "100", "100"},
                      FormatCase{0.1, ".1", "0.1"}, FormatCase{0.05, ".05", "0.05"},
                      FormatCase{0.0001, ".0001", "0.0001"}, FormatCase{0.00001, "1E-05", "1E-05"},
                      FormatCase{-1.5e-7, "-1.5E-07", "-1.5E-07"},
                      FormatCase{123456789012345, "123456789012345", "123456789012345"},
                      FormatCase{1e15, "1E+15", "1E+15"}, FormatCase{1e20, "1E+20", "1E+20"},
                      FormatCase{1.25e300, "1.25E+300", "1.25E+300"},
                      FormatCase{std::numeric_limits<double>::infinity(), "0", "0"},
                      FormatCase{std::numeric_limits<double>::quiet_NaN(), "0", "0"}));

TEST(FormatNumberRoundTrip, EveryFormReadsBackAsTheSameNumber) {
  // A fixed seed makes a failing value repeat on every run.
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int> exponent(-320, 300);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    // Exponents from -320 to 300 reach into the subnormal range; isnormal below drops those, zero
    // and the like.
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    // Every fourth value is replaced by one with two decimals, such as -3.47.
    if (i % 4 == 0) value = std::round(mantissa(random) * 1000) / 100;  // margins and sizes
    if (!std::isnormal(value)) continue;
    for (const bool zeroBeforePoint : {false, true}) {
      // Both forms must parse back to exactly the same double, so FormatNumber must emit enough
      // digits for that.
      const QString text = FormatNumber(value, zeroBeforePoint);
      ASSERT_EQ(TextToNumber(text), value) << text.toStdString();
    }
  }
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  // Only exact halves go to the even neighbour (10.5 to 10, 11.5 to 12). Anything else goes to the
  // nearer integer (2.4999 to 2, -2.6 to -3).
  const std::pair<double, double> cases[] = {{10.5, 10}, {11.5, 12}, {0.5, 0},    {1.5, 2},   {-10.5, -10},
                                             {-11.5, -12}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

// Numbers are read and written with "." whatever the user's locale says: Qt's default locale
// always, and the C library's when a locale with a decimal comma is installed.
TEST(NumberLocaleTest, DecimalPointIsAlwaysAFullStop) {
  // Both the Qt default locale and the C library locale are process-wide, so each is saved here
  // and restored at the end. Only EXPECT checks sit in between, so a failure cannot skip the
  // restore.
  const QLocale qtBefore;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* active = nullptr;
  // The first of these names the system accepts stays active. If none is installed, only the Qt
  // locale differs from normal.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name)) {
      active = name;
      break;
    }
  }
  SCOPED_TRACE(active ? active : "no C library locale with a decimal comma installed");

  EXPECT_EQ(TextToNumber(u"1.5"), 1.5);
  // The comma ends the number instead of acting as a decimal point.
  EXPECT_EQ(TextToNumber(u"1,5"), 1.0);
  EXPECT_EQ(FormatNumber(1.5, true), QStringLiteral("1.5"));
  TextFileWriter writer;
  writer.WriteTextLine(-0.25);
  // The minus sign takes the place of the leading blank, no zero comes before the point, and a
  // blank follows.
  EXPECT_EQ(writer.bytes(), QByteArray("-.25 \r\n"));

  std::setlocale(LC_ALL, before.c_str());
  QLocale::setDefault(qtBefore);
}

// ---------------------------------------------------------------------------------------------
// TextFileWriter

TEST(WriteTextLineTest, NumbersHaveABlankOrSignBeforeAndABlankAfter) {
  // Positive numbers and zero get a blank where a negative one has its minus. -0.0 is written like
  // 0, and 16777215 stays in plain digits.
  const std::pair<double, const char*> cases[] = {{1.5, " 1.5 \r\n"}, {0, " 0 \r\n"},    {0.5, " .5 \r\n"},
                                                  {-0.5, "-.5 \r\n"}, {-2, "-2 \r\n"},   {11.25, " 11.25 \r\n"},
                                                  {16777215, " 16777215 \r\n"}, {-0.0, " 0 \r\n"}};
  for (const auto& [number, expected] : cases) {
    TextFileWriter writer;
    writer.WriteTextLine(number);
    EXPECT_EQ(writer.bytes(), QByteArray(expected)) << number;
  }
}

TEST(WriteTextLineTest, TextsTruthsAndEmptyLinesMakeOneCp932File) {
  TextFileWriter writer;
  // An empty line is a bare CR LF. Truths are written as True and False, and an empty QStringView
  // also gives a bare line. Full-width text is written in its code page 932 form.
  writer.WriteEmptyLine();
  writer.WriteTextLine(u"001.bmp");
  writer.WriteTextLine(u"a,b \"c\"");  // no quotes added, nothing escaped
  writer.WriteTextLine(true);
  writer.WriteTextLine(false);
  writer.WriteTextLine(QStringView());
  writer.WriteTextLine(u"ＭＳ Ｐゴシック");
  EXPECT_EQ(writer.bytes(), QByteArray("\r\n"
                                       "001.bmp\r\n"
                                       "a,b \"c\"\r\n"
                                       "True\r\n"
                                       "False\r\n"
                                       "\r\n"
                                       "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E\r\n"));
}

// A name read back as a value must come back whole: a picture, font or printer name with a
// comma or a leading blank is quoted; any other text is written as it is.
TEST(WriteTextLineTest, TextsThatWouldNotReadBackAreQuoted) {
  // Trailing blanks need no quotes because the reader keeps them (see TrailingBlanksKept below).
  // Leading blanks and commas do need quotes.
  const std::pair<const char16_t*, const char*> rows[] = {
      {u"a,b.bmp", "\"a,b.bmp\""}, {u" lead.png", "\" lead.png\""}, {u"   ", "\"   \""},
      {u"\"quoted", "\"quoted"},  // holds a double quote: no way to write it whole
      {u"trailing ", "trailing "}, {u"plain.bmp", "plain.bmp"},
  };
  for (const auto& [text, written] : rows) {
    TextFileWriter writer;
    writer.WriteTextLine(text);
    EXPECT_EQ(writer.bytes(), QByteArray(written) + "\r\n");
    // Texts holding a double quote cannot be quoted, so only the others are read back to check
    // they come out whole.
    if (!QStringView(text).contains(u'"')) {
      EXPECT_EQ(TextFileReader(writer.bytes()).ReadFieldValue(), QString::fromUtf16(text));
    }
  }
}

TEST(WriteTextLineTest, OnlyTextsThatReadBackAsThemselvesWriteBackWhole) {
  // Plain names, names with commas or outer blanks, and the empty text all survive writing and
  // reading.
  for (const char16_t* text : {u"plain.bmp", u"a,b.bmp", u" lead.png", u"trailing ", u"見出し.bmp", u""}) {
    EXPECT_TRUE(WritesBackWhole(text)) << QString::fromUtf16(text).toStdString();
  }
  // A double quote, a CR LF, or a character that does not come back from code page 932 unchanged
  // makes the text fail.
  for (const char16_t* text : {u"x\",y.bmp", u"\"quoted.bmp", u"café.bmp", u"a\r\nb", u"¥.bmp"}) {
    EXPECT_FALSE(WritesBackWhole(text)) << QString::fromUtf16(text).toStdString();
  }
}

TEST(WriteTextLineTest, CharactersOutsideCp932BecomeOneQuestionMarkEach) {
  TextFileWriter writer;
  // "😀" is one character made of two UTF-16 units, yet it gives a single "?". The two "¦" give
  // two.
  writer.WriteTextLine(QString::fromUtf8("a€b¦¦c😀d한"));
  EXPECT_EQ(writer.bytes(), QByteArray("a?b??c?d?\r\n"));
}

// ---------------------------------------------------------------------------------------------
// TextFileReader

QStringList ReadAllValues(const QByteArray& bytes) {
  TextFileReader reader(bytes);
  QStringList values;
  while (const auto value = reader.ReadFieldValue()) {
    values << *value;
    if (values.size() > bytes.size() + 1) break;  // a reader that never reports the end
  }
  return values;
}

struct ReadCase {
  const char* name;
  QByteArray bytes;
  QStringList values;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadFieldValueTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFieldValueTest, ValuesInOrderThenNothing) {
  EXPECT_EQ(ReadAllValues(GetParam().bytes), GetParam().values);
}

// Some traced rows: blanks before a value are skipped, while trailing blanks and tabs are kept.
// After a closing quote the rest up to the comma is dropped ("ab"cd,e gives ab, e). A quote inside
// an unquoted value is plain text. Only CR LF ends a line, so lone CR and LF stay in the value. An
// empty file gives no value, but one CR LF gives one empty value.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadFieldValueTest,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"OneEmptyLine", "\r\n", {""}},
        ReadCase{"EmptyLinesBetween", "a\r\n\r\nb\r\n\r\n", {"a", "", "b", ""}},
        ReadCase{"LastLineWithoutLineEnd", "a\r\nb", {"a", "b"}},
        ReadCase{"BlanksBeforeSkipped", "   abc\r\n", {"abc"}},
        ReadCase{"TrailingBlanksKept", "abc  \r\n", {"abc  "}},
        ReadCase{"TabIsNotABlank", "\tabc\r\n", {"\tabc"}},
        ReadCase{"BlanksOnlyLine", "   \r\nx\r\n", {"", "x"}},
        ReadCase{"CommasSplitOneLine", "a,b, c\r\nd\r\n", {"a", "b", "c", "d"}},
        ReadCase{"CommaAtLineEnd", "a,\r\nb\r\n", {"a", "", "b"}},
        ReadCase{"CommaFirst", ",a\r\n", {"", "a"}},
        ReadCase{"CommaAtFileEnd", "a,", {"a", ""}},
        ReadCase{"FullWidthCommaIsText", "\x82\x50\x81\x43\x82\x54\r\n", {"１，５"}},
        ReadCase{"Quoted", "\"a, b\"\r\n", {"a, b"}},
        ReadCase{"QuotedAfterBlanks", "  \"  x \"\r\n", {"  x "}},
        ReadCase{"EmptyQuoted", "\"\"\r\nz\r\n", {"", "z"}},
        ReadCase{"AfterClosingQuoteUpToComma", "\"ab\"cd,e\r\n\"f\"g\r\n", {"ab", "e", "f"}},
        ReadCase{"QuoteInsideValue", "a\"b\"\r\n", {"a\"b\""}},
        ReadCase{"UnterminatedQuoteEndsWithLine", "\"abc\r\nnext\r\n", {"abc", "next"}},
        ReadCase{"LoneCrAndLfAreText", "a\rb\nc\r\n", {"a\rb\nc"}},
        ReadCase{"CrBeforeCrLf", "a\r\r\n", {"a\r"}},
        ReadCase{"NulIsText", QByteArray("a\0b\r\n", 5), {QString::fromUtf16(u"a\0b", 3)}},
        ReadCase{"Cp932Decoded", "\x8C\xA9\x8F\x6F\x82\xB5,\x89\xE6\x91\x9C\r\n", {"見出し", "画像"}}));

TEST(ReadFieldValueRoundTrip, WrittenFileReadsBackOneLinePerValue) {
  TextFileWriter writer;
  writer.WriteEmptyLine();
  writer.WriteTextLine(u"見出し画像 001.bmp");
  writer.WriteTextLine(-0.5);
  writer.WriteTextLine(11.25);
  writer.WriteTextLine(true);
  writer.WriteTextLine(u"～①髙");
  writer.WriteEmptyLine();
  // Numbers come back with their trailing blank, and a positive one loses its leading blank, since
  // blanks before a value are skipped.
  EXPECT_EQ(ReadAllValues(writer.bytes()),
            (QStringList{"", "見出し画像 001.bmp", "-.5 ", "11.25 ", "True", "～①髙", ""}));
}

TEST(ReadFieldValueScaling, ManyValuesOnOneHugeLine) {
  // A line of a million commas holds a million and one empty values; each is found without
  // looking at the rest of the line again.
  const QByteArray bytes(1'000'000, ',');
  TextFileReader reader(bytes);
  qsizetype count = 0;
  while (const auto value = reader.ReadFieldValue()) {
    ASSERT_TRUE(value->isEmpty());
    ++count;
  }
  EXPECT_EQ(count, bytes.size() + 1);
}

// ---------------------------------------------------------------------------------------------
// ReadFileBytes

TEST(ReadFileBytesTest, WholeFileUpToTheLimit) {
  // The limit is inclusive: 10 bytes are read with a limit of 10 but refused with 9. An empty file
  // gives empty bytes, not nullopt, while a missing file gives nullopt.
  TempFolder folder;
  const QByteArray content("0123456789");
  const QString path = folder.WriteFile("f", content);
  EXPECT_EQ(ReadFileBytes(path, 10), content);
  EXPECT_EQ(ReadFileBytes(path, 9), std::nullopt);
  EXPECT_EQ(ReadFileBytes(folder.WriteFile("empty", ""), 10), QByteArray());
  EXPECT_EQ(ReadFileBytes(folder.Path("missing"), 10), std::nullopt);
}

TEST(ReadFileBytesTest, FolderGivesNoContent) {
  TempFolder folder;
  const auto bytes = ReadFileBytes(folder.MakeFolder("sub"), 10);
  // A folder may either be refused or read as empty; both are accepted.
  EXPECT_TRUE(!bytes || bytes->isEmpty());
}

// ---------------------------------------------------------------------------------------------
// WriteFileAtomically

QStringList EntriesOf(const QString& folder) {
  // Hidden and system entries are listed too, so a leftover temporary file would show up.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(WriteFileAtomicallyTest, CreatesAndReplacesLeavingNothingElse) {
  TempFolder folder;
  const QString path = folder.Path("ostrel.ini");
  // Each content is shorter than the one before and the last is empty, so a write that kept old
  // bytes past the new end would fail the check.
  ASSERT_TRUE(WriteFileAtomically(path, "first, longer content\r\n"));
  EXPECT_EQ(ContentOf(path), QByteArray("first, longer content\r\n"));
  ASSERT_TRUE(WriteFileAtomically(path, "second\r\n"));
  EXPECT_EQ(ContentOf(path), QByteArray("second\r\n"));
  ASSERT_TRUE(WriteFileAtomically(path, QByteArray()));
  EXPECT_EQ(ContentOf(path), QByteArray());
  EXPECT_EQ(EntriesOf(folder.Path()), QStringList{"ostrel.ini"});
}

TEST(WriteFileAtomicallyTest, MissingFolderOrFolderInTheWayFails) {
  TempFolder folder;
  EXPECT_FALSE(WriteFileAtomically(folder.Path("missing/ostrel.ini"), "x"));
  // A folder with the target's name blocks the write, and it must still be there afterwards with
  // nothing beside it.
  folder.MakeFolder("ostrel.ini");
  EXPECT_FALSE(WriteFileAtomically(folder.Path("ostrel.ini"), "x"));
  EXPECT_TRUE(QFileInfo(folder.Path("ostrel.ini")).isDir());
  EXPECT_EQ(EntriesOf(folder.Path()), QStringList{"ostrel.ini"});
}

TEST(WriteFileAtomicallyTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  TempFolder folder;
  const QString sub = folder.MakeFolder("settings");
  const QString path = sub + QStringLiteral("/ostrel.ini");
  ASSERT_TRUE(WriteFileAtomically(path, "old\r\n"));
  // Leaves the folder readable and searchable but not writable.
  ASSERT_TRUE(QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
  bool probeWritten = false;
  bool written = false;
  {
    testing::PermissionsEnforced enforced;
    QFile probe(sub + QStringLiteral("/probe"));
    // The probe tells whether this process can still create files in the folder despite its
    // permissions. The atomic write is only tried when the probe could not.
    probeWritten = probe.open(QIODevice::WriteOnly);
    if (probeWritten) {
      probe.close();
      probe.remove();
    } else {
      written = WriteFileAtomically(path, "new\r\n");
    }
  }
  // Write permission is given back before the skip and the checks, so the folder is writable again
  // whatever the outcome.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (probeWritten) GTEST_SKIP() << "this process can write into read-only folders";
  EXPECT_FALSE(written);
  EXPECT_EQ(ContentOf(path), QByteArray("old\r\n"));
  EXPECT_EQ(EntriesOf(sub), QStringList{"ostrel.ini"});
}

}  // namespace
}  // namespace ostrel
