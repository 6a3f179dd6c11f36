// Random and hostile bytes through the tag file reader and the load: nothing may crash, hang or
// grow without bound, a read that succeeds gives only values the sheet can hold, and a load
// either replaces the sheet completely or leaves it exactly as it was.

#include "document/tag_file.h"

#include "document_test_helpers.h"
#include "pictures/header_library.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sys/resource.h>

namespace ostrel::testing {
namespace {

// Reads a fixture by name from the document fixture folder; the name is taken as Latin-1.
QByteArray Fixture(const char* name) {
  return ReadWholeFile(DocumentFixturePath(QString::fromLatin1(name)));
}

// Every choice comes from one seeded mt19937, so a seed always yields the same sequence of inputs
// and a failing input number can be reproduced.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  // Gives a value in 0..n-1 as a 32-bit draw modulo n; n of zero or less gives 0 and never divides
  // by zero.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

  QByteArray RandomBytes() {
    static const QByteArray pieces[] = {"\r\n", "\r", "\n", ",", "\"", " ", "True", "False", "&%$#", "#$%&",
                                        "1", ".", "E", "-", "\x81", "\x82\xa0", "\xff", QByteArray(1, '\0')};
    QByteArray bytes;
    // The length is 0 to 1499, so empty input occurs too; the last piece can go past it by a few
    // bytes.
    const int length = Below(1500);
    while (bytes.size() < length) {
      // One step in three adds a whole piece the format uses; the others add one byte of any
      // value, NUL included.
      if (Below(3) == 0) bytes += pieces[Below(std::size(pieces))];
      else bytes += static_cast<char>(Below(256));
    }
    return bytes;
  }

  QByteArray Mutate(QByteArray bytes) {
    static const QByteArray tokens[] = {"\r",   "\n",    QByteArray(1, '\0'), ",",          "\"",       "\x81",
                                        "True", "False", " 1E+400 ",          " -0 ",       "&%$#",     "#$%&",
                                        "##$$%%&&",      "\r\n\r\n",          "\"a,b\",c", " 2001 ",   "NaN"};
    // From 1 to 4 edits; an edit that empties the bytes ends the loop, since each edit needs a
    // position inside them.
    const int count = 1 + Below(4);
    for (int i = 0; i < count && !bytes.isEmpty(); ++i) {
      const int at = Below(bytes.size());
      switch (Below(7)) {
        // Flips one random bit of the byte at `at`.
        case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8))); break;
        case 1: bytes.insert(at, static_cast<char>(Below(256))); break;
        // Removes 1 to 40 bytes; QByteArray::remove stops at the end when fewer are left.
        case 2: bytes.remove(at, 1 + Below(40)); break;
        // Copies up to 60 bytes from a random offset to `at`; mid stops at the end, so the copy
        // may be shorter.
        case 3: bytes.insert(at, bytes.mid(Below(bytes.size()), 1 + Below(60))); break;
        case 4: bytes.insert(at, tokens[Below(std::size(tokens))]); break;
        // Cuts the file at `at`; when `at` is 0 the bytes become empty and no further edit runs.
        case 5: bytes.truncate(at); break;
        case 6: {
          // Splitting on LF keeps each CR on its line, so a swap moves whole lines; split always
          // returns at least one element, and drawing the same index twice leaves the bytes as
          // they were.
          QList<QByteArray> lines = bytes.split('\n');
          std::swap(lines[Below(lines.size())], lines[Below(lines.size())]);
          bytes = lines.join('\n');
          break;
        }
      }
    }
    return bytes;
  }

 private:
  std::mt19937 random_;
};

QByteArray ReplaceLine(const QByteArray& bytes, int lineNumber, const QByteArray& line) {
  QList<QByteArray> lines = bytes.split('\n');
  // lineNumber counts from 1; the CR is added back because the split on LF left the line without
  // it.
  lines[lineNumber - 1] = line + '\r';
  return lines.join('\n');
}

std::vector<std::pair<std::string, QByteArray>> HostileInputs() {
  const QByteArray full = Fixture("full_sheet.tag");
  QByteArray badLeads = full;
  // Puts a lead byte right before every CRLF, so each line end follows a lone half of a
  // double-byte character.
  badLeads.replace("\r\n", "\x81\r\n");
  QByteArray manyCommas;
  // 120 lines of 20000 commas each, 120 × 20002 = 2,400,240 bytes in all.
  for (int i = 0; i < 120; ++i) manyCommas += QByteArray(20000, ',') + "\r\n";
  return {
      {"no line ends", QByteArray(300000, 'x')},
      {"lone CRs", QByteArray(full).replace("\r\n", "\r")},
      {"NULs for line ends", QByteArray(full).replace("\r\n", QByteArray(1, '\0'))},
      {"NULs inside values", QByteArray(full).replace("&%$#", QByteArray("&%\0$#", 5))},
      {"all NULs", QByteArray(200000, '\0')},
      {"lead bytes before line ends", badLeads},
      {"invalid code page 932", QByteArray(50000, '\xff') + "\r\n" + QByteArray(50000, '\x81')},
      {"lone lead byte at the end", full + "\x81"},
      {"giant first line", QByteArray(6 * 1024 * 1024, 'q') + full.mid(full.indexOf('\n') + 1)},
      {"giant size line", ReplaceLine(full, 4, " " + QByteArray(3 * 1024 * 1024, '9') + " ")},
      {"giant picture name", ReplaceLine(full, 2, QByteArray(1024 * 1024, 'p'))},
      {"lines of commas", manyCommas},
      {"only line ends", QByteArray(200000, '\n')},
      {"quote never closed", ReplaceLine(full, 50, "\"&%$#" + QByteArray(100000, 'a'))},
  };
}

// A successful read may hold only sizes above 0 and at most kMaxFontSize that FieldSize leaves as
// they are, and colours no higher than kWhite.
void ExpectHoldableValues(const SheetFileContents& contents) {
  for (const FieldStyle& style : contents.styles) {
    EXPECT_GT(style.size, 0);
    EXPECT_LE(style.size, kMaxFontSize);
    EXPECT_EQ(style.size, FieldSize(style.size));
    EXPECT_LE(style.foreColor, kWhite);
  }
}

long MaxResidentKilobytes() {
  rusage usage{};
  // ru_maxrss is the peak so far and never goes down, so the difference from an earlier reading
  // shows growth beyond the earlier peak.
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class TagFileRandomInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // The library holds 003.bmp, the picture the fixtures name, so a load that succeeds need not
    // report it missing.
    ASSERT_TRUE(QDir().mkpath(HeaderLibrary::FolderIn(root_.path())));
    library_ = HeaderLibrary(HeaderLibrary::FolderIn(root_.path()));
    ASSERT_TRUE(PatternPicture(60, 8, 3).save(library_.folder() + QStringLiteral("/003.bmp"), "BMP"));
  }

  // Loads the bytes from a file into a busy sheet and checks that the load either replaced it or
  // left it alone. Returns whether it loaded.
  bool LoadChecked(const QByteArray& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    const QString path = root_.path() + QStringLiteral("/random.tag");
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    // Each call starts from a new BusySheet, so a refused load is compared with an untouched copy.
    TagSheet sheet = BusySheet();
    RecordingSheetEditing editing(&sheet);
    ScriptedPrompter prompter;
    const bool loaded = LoadSheetFile(path, sheet, library_, prompter, editing);
    if (loaded) {
      // A successful load centres the ten tags in order and then selects the top line of tag 0.
      EXPECT_EQ(editing.centredTags, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
      EXPECT_EQ(editing.selections, (std::vector<std::pair<int, FieldKind>>{{0, FieldKind::TopLine}}));
      EXPECT_EQ(sheet.backgroundColor, BusySheet().backgroundColor);
      // The only message a load that succeeds may show is the notice about a missing picture.
      EXPECT_LE(prompter.asked.size(), 1u);
      // After a load, the picture is null exactly when its name is kNothing.
      EXPECT_EQ(sheet.headerPicture.isNull(), sheet.headerPictureName == kNothing);
    } else {
      EXPECT_EQ(prompter.asked.size(), 1u);
      ExpectSameSheet(sheet, BusySheet());
      EXPECT_TRUE(editing.selections.empty());
    }
    return loaded;
  }

  QTemporaryDir root_;
  HeaderLibrary library_;
};

TEST_F(TagFileRandomInput, ThousandsOfRandomAndMutatedFilesAreReadSafely) {
  const long memoryBefore = MaxResidentKilobytes();
  const QByteArray valid[] = {Fixture("full_sheet.tag"), Fixture("new_sheet.tag"), Fixture("other_program.tag")};
  // A fixed seed makes the 5000 inputs the same on each run.
  Mutator mutator(20240601);
  int accepted = 0;
  int rejected = 0;
  for (int i = 0; i < 5000; ++i) {
    // Inputs with i % 3 of 1 or 2 are mutations of the fixture at that index; the others are
    // random bytes.
    const bool mutated = i % 3 != 0;
    const QByteArray bytes = mutated ? mutator.Mutate(valid[i % 3]) : mutator.RandomBytes();
    const auto contents = ReadSheetFileBytes(bytes);
    if (contents) {
      ++accepted;
      ExpectHoldableValues(*contents);
    } else {
      ++rejected;
    }
    // Every 25th input also goes through a full load from disk, which is slower, and it must
    // succeed exactly when the byte read did.
    if (i % 25 == 0) {
      EXPECT_EQ(LoadChecked(bytes, "input " + std::to_string(i)), contents.has_value());
    }
    // Stops at the first failure and prints the input number and the first 400 hex digits, that is
    // 200 bytes, of the input.
    if (::testing::Test::HasFailure()) FAIL() << "input " << i << ": " << bytes.toHex().left(400).toStdString();
  }
  // Both outcomes were exercised, so the checks above ran on each.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(rejected, 100);
  // 1024 × 1024 kilobytes, so the peak may grow by less than 1 GiB over the whole run.
  EXPECT_LT(MaxResidentKilobytes() - memoryBefore, 1024L * 1024L) << "kilobytes";
}

TEST_F(TagFileRandomInput, HostileFilesAreReadSafely) {
  const long memoryBefore = MaxResidentKilobytes();
  for (const auto& [what, bytes] : HostileInputs()) {
    // The byte reader is given the whole input, even beyond kMaxTagFileBytes; only the load
    // refuses by size.
    const auto contents = ReadSheetFileBytes(bytes);
    if (contents) ExpectHoldableValues(*contents);
    // A file beyond the size a tag file may have is refused whatever it holds.
    EXPECT_EQ(LoadChecked(bytes, what), contents.has_value() && bytes.size() <= kMaxTagFileBytes) << what;
  }
  EXPECT_LT(MaxResidentKilobytes() - memoryBefore, 1024L * 1024L) << "kilobytes";
}

TEST_F(TagFileRandomInput, GiantTextSurvivesALoad) {
  const QByteArray giant = QByteArray(4 * 1024 * 1024, 'a') + "\x82\xa0";  // ends with あ
  const QByteArray bytes = ReplaceLine(Fixture("new_sheet.tag"), 98, "&%$#" + giant);
  const auto contents = ReadSheetFileBytes(bytes);
  ASSERT_TRUE(contents);
  // 4,194,304 'a' bytes plus the two bytes of one character give 4,194,305 characters, one fewer
  // than the bytes.
  EXPECT_EQ(contents->texts[9][5].size(), giant.size() - 1);
  EXPECT_TRUE(contents->texts[9][5].endsWith(QStringLiteral("aあ")));
}

}  // namespace
}  // namespace ostrel::testing
