// Damaged and hostile files through every reader of the small files: each must come back with
// a sane answer, never crash, never loop.

#include "settings/data_locations.h"
#include "settings/settings_files.h"
#include "text/cp932.h"
#include "text/text_file.h"

#include "support/shell_testing.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ostrel {
namespace {

using testing::TempFolder;

class DamagedInputTest : public ::testing::Test {
 protected:
  // Runs one file content through all readers and checks what they say against each other and
  // against what any answer must look like.
  void Check(const QByteArray& bytes) {
    SCOPED_TRACE(::testing::PrintToString(bytes.left(200)) + " (" + std::to_string(bytes.size()) + " bytes)");

    // The text itself: every byte is kept, as a character or as one replacement.
    const QString text = DecodeCp932(bytes);
    const QByteArray encoded = EncodeCp932(text);
    ASSERT_EQ(encoded.size(), bytes.size());
    QString replaced = text;
    replaced.replace(QChar(0xFFFD), u'?');
    ASSERT_EQ(DecodeCp932(encoded), replaced);
    ASSERT_TRUE(std::isfinite(TextToNumber(text)));

    // The values, in order.
    QStringList values;
    TextFileReader reader(bytes);
    const qsizetype mostValues = text.count(QStringLiteral("\r\n")) + text.count(u',') + 1;
    qsizetype valueLength = 0;
    while (const auto value = reader.ReadFieldValue()) {
      ASSERT_LT(values.size(), mostValues) << "more values than the text can hold";
      ASSERT_FALSE(value->contains(QStringLiteral("\r\n")));
      valueLength += value->size();
      values << *value;
    }
    ASSERT_LE(valueLength, text.size());
    ASSERT_EQ(values.isEmpty(), bytes.isEmpty());
    ASSERT_FALSE(reader.ReadFieldValue()) << "a value after the end";

    // Files of this size are always read; larger ones may be refused (the readers keep no
    // more than a bounded amount in memory), but an answer they give must still fit.
    const bool small = bytes.size() <= 64 * 1024;

    // As a settings file, whose bare LFs end lines too.
    QStringList settingsValues;
    TextFileReader settingsReader(WithCrLfLineEnds(bytes));
    while (const auto value = settingsReader.ReadFieldValue()) settingsValues << *value;
    const auto settings = ReadSettingsFile(folder_.WriteFile("ostrel.ini", bytes));
    if (small) {
      ASSERT_EQ(settings.has_value(), settingsValues.size() >= 4);
    }
    if (settings) {
      ASSERT_GE(settingsValues.size(), 4);
      EXPECT_EQ(settings->headerPictureName, settingsValues[1]);
      for (const QString& margin : {settings->leftMarginText, settings->topMarginText}) {
        EXPECT_TRUE(kMarginForm.match(margin).hasMatch()) << margin.toStdString();
        EXPECT_EQ(FormatNumber(TextToNumber(margin), true), margin);
      }
    }

    // As a printer-name file.
    const auto printer = ReadPrinterNameFile(folder_.WriteFile("qvprtostrel", bytes));
    if (small || printer) {
      EXPECT_EQ(printer, settingsValues.isEmpty() ? std::nullopt : std::optional(settingsValues.front()));
    }

    // As the drive root's path file: either the drive root or something that exists.
    folder_.WriteFile("qvpath.txt", bytes);
    const QString parent = ResolveDataParentFolder(DriveRoot());
    EXPECT_TRUE(parent == DriveRoot() || QFileInfo::exists(parent)) << parent.toStdString();
  }

  QString DriveRoot() const { return folder_.Path() + u'/'; }

  inline static const QRegularExpression kMarginForm{
      QStringLiteral(R"(^(0|-?[1-9]\d*(\.\d+)?|-?0\.\d*[1-9]|-?\d(\.\d+)?E[+-]\d{2,3})$)")};
  TempFolder folder_;
};

// Bytes drawn mostly from those that mean something to the readers.
QByteArray RandomBytes(std::mt19937& random, int maxLength) {
  static const char kSpecial[] = {'\r', '\n', ',', '"', ' ', '\t', '\0', '.', '-', 'E', '/', '0', '9'};
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<int> byte(0, 255);
  QByteArray bytes;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    const int k = kind(random);
    int b;
    if (k < 35) b = 0x20 + byte(random) % 0x5F;                        // printable ASCII
    else if (k < 65) b = kSpecial[byte(random) % sizeof kSpecial];     // separators, number parts
    else if (k < 80) b = byte(random) % 2 ? 0x81 + byte(random) % 0x1F : 0xE0 + byte(random) % 0x1D;  // lead bytes
    else if (k < 90) b = 0x40 + byte(random) % 0xBD;                   // trail bytes
    else if (k < 95) b = "\x80\xA0\xFD\xFE\xFF"[byte(random) % 5];    // never valid
    else b = byte(random);
    bytes += static_cast<char>(b);
  }
  return bytes;
}

// A well-formed file with a few bytes changed, put in, taken out or repeated.
QByteArray Mutated(std::mt19937& random, QByteArray bytes) {
  std::uniform_int_distribution<int> count(1, 8);
  std::uniform_int_distribution<int> what(0, 4);
  std::uniform_int_distribution<int> byte(0, 255);
  static const char* kPieces[] = {"\r\n", ",", "\"", "\r", "\n", " ", "\x81", "\xFF", "E999", "."};
  for (int m = count(random); m > 0; --m) {
    const int at = bytes.isEmpty() ? 0 : static_cast<int>(random() % (bytes.size() + 1));
    const int span = 1 + static_cast<int>(random() % 8);
    switch (what(random)) {
      case 0: if (at < bytes.size()) bytes[at] = static_cast<char>(byte(random)); break;
      case 1: bytes.insert(at, static_cast<char>(byte(random))); break;
      case 2: bytes.remove(at, span); break;
      case 3: bytes.insert(at, bytes.mid(at, span)); break;
      default: bytes.insert(at, kPieces[random() % std::size(kPieces)]); break;
    }
  }
  return bytes;
}

TEST_F(DamagedInputTest, RandomAndMutatedFiles) {
  TextFileWriter settings;
  settings.WriteEmptyLine();
  settings.WriteTextLine(u"見出し画像 001.bmp");
  settings.WriteTextLine(-0.5);
  settings.WriteTextLine(12.25);
  for (int i = 0; i < 5; ++i) settings.WriteEmptyLine();
  TextFileWriter printer;
  printer.WriteTextLine(u"事務所のプリンタ");
  for (int i = 0; i < 4; ++i) printer.WriteEmptyLine();
  const QString shop = folder_.MakeFolder("Shop") + u'/';
  TextFileWriter pathFile;
  pathFile.WriteTextLine(shop);
  const std::vector<QByteArray> wellFormed = {settings.bytes(), printer.bytes(), pathFile.bytes()};

  std::mt19937 random(0x05715E1);
  for (int i = 0; i < 3000; ++i) {
    const QByteArray bytes = i % 2 ? RandomBytes(random, i % 10 == 1 ? 4096 : 200)
                                   : Mutated(random, wellFormed[(i / 2) % wellFormed.size()]);
    Check(bytes);
    if (HasFatalFailure() || HasFailure()) FAIL() << "case " << i;
  }
}

TEST_F(DamagedInputTest, HandMadeNastyFiles) {
  const std::vector<QByteArray> cases = {
      QByteArray(900'000, 'a'),                                  // one huge line, no line end
      "\r\n1.bmp\r\n1\r\n2\r\n" + QByteArray(2'000'000, 'x'),    // well-formed start, far too long
      QByteArray(500'000, ','),                                  // nothing but separators
      QByteArray(10'000, '\r'),                                  // lone CRs
      QByteArray(10'000, '\n'),                                  // lone LFs
      QByteArray(200'000, '\r').replace("\r", "\r\n"),           // only empty lines
      QByteArray(1'000, '\0'),                                   // NULs
      QByteArray(1'001, '\x81'),                                 // lead bytes, the last one alone
      QByteArray(3'000, '\xFF'),                                 // never-valid bytes
      "\"abc",                                                   // unterminated quote, no line end
      "\"",
      "\r\n\"001.bmp\r\n\"1\r\n\"2",                             // quotes that never close
      "\xEF\xBB\xBF\r\n001.bmp\r\n1\r\n2\r\n",                   // a UTF-8 byte-order mark
      "\r\n001.bmp\r\n1E99999\r\n-1E-99999\r\n",                 // numbers beyond a double
      "\r\n001.bmp\r\n" + QByteArray(100'000, '9') + "\r\n." + QByteArray(100'000, '0') + "1\r\n",
  };
  for (const QByteArray& bytes : cases) Check(bytes);
}

// A file of a gigabyte (sparse, so the test stays small on disk) is refused before it is read.
TEST_F(DamagedInputTest, GiantFilesAreNotReadIntoMemory) {
  const QString shop = folder_.MakeFolder("Shop") + u'/';
  const std::pair<const char*, QByteArray> files[] = {{"ostrel.ini", "\r\n001.bmp\r\n1\r\n2\r\n"},
                                                     {"qvprtostrel", "Laser\r\n"},
                                                     {"qvpath.txt", shop.toUtf8() + "\r\n"}};
  for (const auto& [name, start] : files) {
    QFile file(folder_.WriteFile(name, start));
    ASSERT_TRUE(file.resize(qint64(1) << 30));
  }
  EXPECT_EQ(ReadSettingsFile(folder_.Path("ostrel.ini")), std::nullopt);
  EXPECT_EQ(ReadPrinterNameFile(folder_.Path("qvprtostrel")), std::nullopt);
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), DriveRoot());
}

}  // namespace
}  // namespace ostrel
