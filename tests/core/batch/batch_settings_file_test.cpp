/*
 * Checks the batch settings file, which is written in code page 932 with CRLF line ends: a fixed
 * first line, the six templates, a True or False line, a space-padded number and an optional table
 * path. Writing refuses templates that would not read back unchanged and leaves the existing file
 * as it was. Reading rejects files whose header, line count or values do not fit, but accepts LF
 * line ends.
 */
#include "batch/batch_settings_file.h"

#include "support/shell_testing.h"

namespace ostrel {
namespace {

using testing::ContentOf;
using testing::TempFolder;

TEST(BatchSettingsFileTest, TenCp932LinesByteForByte) {
  TempFolder folder;
  const QString path = BatchSettingsFilePath(folder.Path());
  // The file has a fixed name inside the given folder.
  EXPECT_EQ(path, folder.Path(QStringLiteral("batch_templates.txt")));
  BatchSettings settings;
  settings.templates = {"", "{名前}", "", "", "税込", "{売価:税込10,桁区切り}円"};
  settings.layout = PrintKind::PopA4;
  settings.tablePath = QStringLiteral("/data/items.csv");
  ASSERT_TRUE(WriteBatchSettingsFile(path, settings));
  // The template holding a comma is written inside double quotes; the others are written bare.
  EXPECT_EQ(ContentOf(path), QByteArray("Ostrel batch templates\r\n"
                                        "\r\n"
                                        "{\x96\xBC\x91\x4F}\r\n"
                                        "\r\n"
                                        "\r\n"
                                        "\x90\xC5\x8D\x9E\r\n"
                                        "\"{\x94\x84\x89\xBF:\x90\xC5\x8D\x9E" "10,\x8C\x85\x8B\xE6\x90\xD8\x82\xE8}\x89\x7E\"\r\n"
                                        "True\r\n"
                                        " 2 \r\n"
                                        "/data/items.csv\r\n"));
  // Reading back gives settings equal to those written, layout and table path included.
  EXPECT_EQ(ReadBatchSettingsFile(path), settings);

  // A file of nine lines, as older versions wrote it, names no table; a path code page 932
  // cannot hold is not remembered.
  const QByteArray older = ContentOf(path)->chopped(int(sizeof("/data/items.csv\r\n") - 1));
  ASSERT_TRUE(folder.WriteFile(QStringLiteral("older.txt"), older).size());
  settings.tablePath.clear();
  EXPECT_EQ(ReadBatchSettingsFile(folder.Path(QStringLiteral("older.txt"))), settings);
  // The emoji has no code page 932 form: the write still succeeds, but the path reads back empty.
  settings.tablePath = QStringLiteral("/data/🍎.csv");
  ASSERT_TRUE(WriteBatchSettingsFile(path, settings));
  EXPECT_EQ(ReadBatchSettingsFile(path)->tablePath, QString());
}

TEST(BatchSettingsFileTest, TemplatesComeBackWhole) {
  TempFolder folder;
  const QString path = BatchSettingsFilePath(folder.Path());
  BatchSettings settings;
  // Leading and trailing spaces, a comma, quotes and braces all survive the round trip.
  settings.templates = {" 先頭に空白", "{a},{b}", "末尾に空白  ", "ここに\"引用符\"", "{{}}", "￥{売価}"};
  ASSERT_TRUE(WriteBatchSettingsFile(path, settings));
  EXPECT_EQ(ReadBatchSettingsFile(path), settings);
}

// A template that would come back as another is not written: the old file stays.
TEST(BatchSettingsFileTest, TemplatesThatWouldNotReadBackAreNotWritten) {
  TempFolder folder;
  const QString path = BatchSettingsFilePath(folder.Path());
  const BatchSettings kept;
  ASSERT_TRUE(WriteBatchSettingsFile(path, kept));
  // Both begin with a double quote and would read back as different text, so the write returns
  // false and the file still holds kept.
  for (const QString& text : {QStringLiteral("\"{名前}\", {売価}"), QStringLiteral("\"引用符で始まる\"")}) {
    BatchSettings settings;
    settings.templates[1] = text;
    EXPECT_FALSE(WriteBatchSettingsFile(path, settings)) << text.toStdString();
    EXPECT_EQ(ReadBatchSettingsFile(path), kept);
  }
}

TEST(BatchSettingsFileTest, OtherFilesAreNotTakenForOne) {
  TempFolder folder;
  // Nine lines: the header, six templates with only the second set, False, and 0 padded with
  // spaces.
  const QByteArray good = "Ostrel batch templates\r\n\r\n{a}\r\n\r\n\r\n\r\n\r\nFalse\r\n 0 \r\n";
  EXPECT_TRUE(ReadBatchSettingsFile(folder.WriteFile(QStringLiteral("good.txt"), good)));
  // Edited by hand on Linux.
  QByteArray lf = good;
  lf.replace("\r\n", "\n");
  const auto edited = ReadBatchSettingsFile(folder.WriteFile(QStringLiteral("lf.txt"), lf));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->templates[1], QStringLiteral("{a}"));

  // Rejected: another program's header, a file cut short after the second template, a flag other
  // than True or False, and 4 or 1.5 in place of 0.
  for (const QByteArray& bytes : {
           QByteArray("qvapp Data File\r\n"),
           QByteArray("Ostrel batch templates\r\n\r\n{a}\r\n"),
           QByteArray(good).replace("False", "Yes"),
           QByteArray(good).replace(" 0 ", " 4 "),
           QByteArray(good).replace(" 0 ", " 1.5 "),
           // An unquoted comma, as a hand might write it, splits a template in two.
           QByteArray(good).replace("{a}", "{a:x,y}"),
       }) {
    EXPECT_FALSE(ReadBatchSettingsFile(folder.WriteFile(QStringLiteral("bad.txt"), bytes))) << bytes.toStdString();
  }
  // A missing file reads as no settings.
  EXPECT_FALSE(ReadBatchSettingsFile(folder.Path(QStringLiteral("absent.txt"))));
}

}  // namespace
}  // namespace ostrel
