#include "batch/table_reader.h"

#include "batch_testing.h"
#include "text/cp932.h"

#include <QFile>

namespace ostrel {
namespace {

using testing::CellsOf;
using testing::TempFolder;

struct GoodTable {
  const char* name;
  QByteArray bytes;
  QStringList columns;
  std::vector<QStringList> rows;
  std::vector<int> fileRows;
  char separator = ',';
  TableEncoding encoding = TableEncoding::Utf8;
};

std::ostream& operator<<(std::ostream& os, const GoodTable& c) { return os << c.name; }

// Code page 932 bytes of a UTF-8 text.
QByteArray Cp932(const char* text) { return EncodeCp932(QString::fromUtf8(text)); }

std::vector<GoodTable> GoodTables() {
  return {
      {"CommaAndLf", "名前,売価\nりんご,98\nみかん,80\n", {"名前", "売価"}, {{"りんご", "98"}, {"みかん", "80"}}, {2, 3}},
      // A quoted value holds the separator, doubled quotes and line breaks, which are dropped;
      // it is one row however many lines it spans.
      {"QuotedValuesWithCrLf",
       "名前,説明\r\n\"大玉, 赤\",\"\"\"甘い\"\"\"\r\n\"二行\r\nの名前\",\"a\nb\"\r\nみかん,x\r\n",
       {"名前", "説明"},
       {{"大玉, 赤", "\"甘い\""}, {"二行の名前", "ab"}, {"みかん", "x"}},
       {2, 3, 4}},
      {"CrAlone", "a,b\r1,2\r3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, {2, 3}},
      {"ByteOrderMark",
       "\xEF\xBB\xBF名前,売価\r\nりんご,98\r\n",
       {"名前", "売価"},
       {{"りんご", "98"}},
       {2},
       ',',
       TableEncoding::Utf8WithBom},
      // Byte 5C is the yen sign of code page 932, kept as U+005C like any field's text.
      {"CodePage932",
       Cp932("名前,売価\r\nりんご,\\98\r\nｱｲｽ,１２０\r\n"),
       {"名前", "売価"},
       {{"りんご", "\\98"}, {"ｱｲｽ", "１２０"}},
       {2, 3},
       ',',
       TableEncoding::Cp932},
      // Half-width katakana "ﾂｧ" is C2 A7 in code page 932, valid UTF-8 by chance: the rest of
      // the file decides.
      {"Cp932ThatStartsLikeUtf8", Cp932("a,b\nﾂｧ,りんご\n"), {"a", "b"}, {{"ﾂｧ", "りんご"}}, {2}, ',', TableEncoding::Cp932},
      // A tab is a separator there, never a blank to drop: a row may begin with an empty value.
      {"TabSeparated",
       "名前\t売価\n大玉, 赤\t1,980\n\t2\n",
       {"名前", "売価"},
       {{"大玉, 赤", "1,980"}, {"", "2"}},
       {2, 3},
       '\t'},
      // Missing values are empty; empty values behind the last column are what a spreadsheet
      // leaves of cleared cells.
      {"RaggedRows", "a,b,c\n1\n1,2,3,,\n,,3\n", {"a", "b", "c"}, {{"1", "", ""}, {"1", "2", "3"}, {"", "", "3"}}, {2, 3, 4}},
      // Blank rows and rows of empty values are no products but keep their numbers.
      {"BlankRowsAndEmptyLastLine",
       "\r\na,b\r\n1,2\r\n\r\n,\r\n\"\",\"\"\r\n3,4\r\n\r\n",
       {"a", "b"},
       {{"1", "2"}, {"3", "4"}},
       {3, 7}},
      {"NoLineEndAtTheEnd", "a,b\n1,2", {"a", "b"}, {{"1", "2"}}, {2}},
      {"BlanksAroundUnquotedValues", "a , b\n 1 ,\" 2 \"\n", {"a", "b"}, {{"1", " 2 "}}, {2}},
      {"ColumnNamesOnly", "a,b\n", {"a", "b"}, {}, {}},
  };
}

class GoodTableTest : public ::testing::TestWithParam<GoodTable> {};

TEST_P(GoodTableTest, ReadsColumnsRowsAndPlaces) {
  const GoodTable& c = GetParam();
  TempFolder folder;
  const TableReading reading = ReadProductTable(folder.WriteFile(QStringLiteral("t.csv"), c.bytes));
  ASSERT_FALSE(reading.error) << reading.error->message.toStdString();
  const ProductTable& table = reading.table;
  EXPECT_EQ(table.columns, c.columns);
  EXPECT_EQ(CellsOf(table), c.rows);
  std::vector<int> fileRows;
  for (int row = 0; row < table.rowCount(); ++row) fileRows.push_back(table.FileRow(row));
  EXPECT_EQ(fileRows, c.fileRows);
  EXPECT_EQ(table.separator, c.separator);
  EXPECT_EQ(table.encoding, c.encoding);
  EXPECT_TRUE(table.complete);
}

INSTANTIATE_TEST_SUITE_P(Tables, GoodTableTest, ::testing::ValuesIn(GoodTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableReaderTest, ShortRowsAreMarked) {
  const ProductTable table = testing::TableFrom("a,b,c\n1,2,3\n4\n5,6\n7,,\n");
  ASSERT_EQ(table.rowCount(), 4);
  EXPECT_FALSE(table.IsShortRow(0));
  EXPECT_TRUE(table.IsShortRow(1));
  EXPECT_TRUE(table.IsShortRow(2));
  EXPECT_FALSE(table.IsShortRow(3));  // empty values are values
  EXPECT_EQ(table.FileRow(2), 4);
}

// The encoding is judged on the whole file, not on its first piece, and a character split
// between two pieces is still UTF-8.
TEST(TableReaderTest, EncodingIsJudgedOnTheWholeFile) {
  QByteArray ascii = "name\n";
  while (ascii.size() < 70000) ascii += "apple\n";
  const ProductTable cp932 = testing::TableFrom(ascii + Cp932("りんご\n"));
  EXPECT_EQ(cp932.encoding, TableEncoding::Cp932);
  EXPECT_EQ(cp932.Cell(cp932.rowCount() - 1, 0), QStringLiteral("りんご"));

  QByteArray utf8 = "name\n";
  while (utf8.size() < 65536 - 1) utf8 += "a\n";
  utf8 += "ご\n";  // three bytes across the first piece's end
  ASSERT_EQ(utf8.indexOf("ご"), 65536 - 1);
  const ProductTable split = testing::TableFrom(utf8);
  EXPECT_EQ(split.encoding, TableEncoding::Utf8);
  EXPECT_EQ(split.Cell(split.rowCount() - 1, 0), QStringLiteral("ご"));

  // A UTF-8 sequence cut short at the end of the file.
  EXPECT_EQ(testing::TableFrom("a\n\xE3\x81").encoding, TableEncoding::Cp932);
}

struct BadTable {
  const char* name;
  QByteArray bytes;
  QString message;
  int fileRow = 0;
  int column = 0;
};

std::ostream& operator<<(std::ostream& os, const BadTable& c) { return os << c.name; }

QByteArray ManyColumns(int count) {
  QByteArray header;
  for (int i = 0; i < count; ++i) header += "c" + QByteArray::number(i) + ",";
  header.chop(1);
  return header + "\n";
}

QString UnreadableAt(int row, int column) {
  return QStringLiteral("%1行目%2列目の文字を、コードページ932（Shift_JIS）としてもUTF-8としても読めません。"
                        "表をどちらかの文字コードだけで保存し直してください。")
      .arg(row)
      .arg(column);
}

QByteArray ManyRows(int count) { return "a\n" + QByteArray("1\n").repeated(count); }

std::vector<BadTable> BadTables() {
  return {
      {"EmptyFile", "", "表のファイルが空です。"},
      {"OnlyBlankRows", "\xEF\xBB\xBF\r\n,,\r\n\r\n", "表のファイルが空です。"},
      {"BinaryFile", QByteArray("PK\x03\x04\x14\0\0\0", 8),
       "1行目1列目に文字でないデータがあります（表のファイルではないかもしれません）。", 1, 1},
      // Far past the first piece read: 5,000 good rows of 15 bytes, then a NUL in a price.
      {"NulPastTheFirstRows", "名前,売価\n" + QByteArray("りんご,1980\n").repeated(5000) + QByteArray("みかん,1\0" "2\n", 14),
       "5002行目2列目に文字でないデータがあります（表のファイルではないかもしれません）。", 5002, 2},
      {"Utf16", QByteArray("\xFF\xFE" "a\0,\0b\0", 8), "UTF-16の表は読めません。CSVで保存し直してください。"},
      {"UnclosedQuote", "a,b\n1,2\n3,\"4\n5,6\n", "3行目2列目の「\"」が閉じられていません。", 3, 2},
      {"QuoteInsideUnquotedValue", "a,b\n1,2\n3,5\" tube\n", "3行目2列目の「\"」の位置が正しくありません。", 3, 2},
      {"TextAfterClosingQuote", "a,b\n\"1\"x,2\n", "2行目1列目の「\"」の位置が正しくありません。", 2, 1},
      // An unquoted comma in a value shifts every value after it: refused, not guessed.
      {"ValueBeyondTheLastColumn", "名前,売価\nりんご,1,980\n", "2行目3列目に、列名のない値があります。", 2, 3},
      {"ValueBehindEmptyOnes", "a,b\n1,2,,x\n", "2行目4列目に、列名のない値があります。", 2, 4},
      {"TooManyColumns", ManyColumns(kMaxTableColumns + 1), "表の列が多すぎます（1,000列まで）。", 1},
      {"TooManyRows", ManyRows(kMaxTableRows + 1), "表の行が多すぎます（100,000行まで）。"},
      // Bytes that no encoding of the file can read; a row from a file in the other encoding,
      // which would print as nonsense ("縺ｿ縺九ｓ" for "みかん"), whichever encoding the rest is in.
      {"Cp932WithBytesItDoesNotDefine", Cp932("名前,売価\nりんご,98\n") + "\x85\x40\x82\xA0,80\n",
       UnreadableAt(3, 1), 3, 1},
      {"Utf8RowInCp932", Cp932("名前,売価\nりんご,98\n") + "みかん,80\n" + Cp932("なし,120\n"), UnreadableAt(3, 1), 3,
       1},
      {"Cp932RowInUtf8", "名前,売価\nりんご,98\n1,\"" + Cp932("みかん") + "\"\nなし,120\n", UnreadableAt(3, 2), 3, 2},
      {"ByteOrderMarkThenCp932", "\xEF\xBB\xBF" + Cp932("名前,売価\nりんご,98\n"), UnreadableAt(1, 1), 1, 1},
  };
}

class BadTableTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(BadTableTest, IsRefusedWithItsPlace) {
  const BadTable& c = GetParam();
  TempFolder folder;
  const TableReading reading = ReadProductTable(folder.WriteFile(QStringLiteral("t.csv"), c.bytes));
  ASSERT_TRUE(reading.error);
  EXPECT_EQ(reading.error->message, c.message);
  EXPECT_EQ(reading.error->fileRow, c.fileRow);
  EXPECT_EQ(reading.error->column, c.column);
}

INSTANTIATE_TEST_SUITE_P(Tables, BadTableTest, ::testing::ValuesIn(BadTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableReaderTest, LimitsThemselvesAreHandled) {
  EXPECT_EQ(testing::TableFrom(ManyRows(kMaxTableRows)).rowCount(), kMaxTableRows);
  EXPECT_EQ(testing::TableFrom(ManyColumns(kMaxTableColumns)).columns.size(), kMaxTableColumns);
}

TEST(TableReaderTest, OversizedFilesAndNonFilesAreNotRead) {
  TempFolder folder;
  QFile huge(folder.Path(QStringLiteral("huge.csv")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(kMaxTableFileBytes + 1));  // sparse: costs no disk
  huge.close();
  const TableReading tooLarge = ReadProductTable(huge.fileName());
  ASSERT_TRUE(tooLarge.error);
  EXPECT_EQ(tooLarge.error->message, QStringLiteral("表のファイルが大きすぎます（32MBまで）。"));

  for (const QString& path : {folder.MakeFolder(QStringLiteral("folder.csv")), folder.Path(QStringLiteral("none.csv"))}) {
    const TableReading reading = ReadProductTable(path);
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(reading.error->message, QStringLiteral("表のファイルを読めませんでした。"));
  }
}

// A cell far longer than any tag line is read, and kept only as far as tells that it is too long.
TEST(TableReaderTest, AHugeCellIsKeptCutShort) {
  const QByteArray huge = QByteArray("あ").repeated(7 * 1000 * 1000);  // 21 MB in one cell
  const ProductTable table = testing::TableFrom("名前,売価\n\"" + huge + "\",98\nみかん,80\n");
  ASSERT_EQ(table.rowCount(), 2);
  const QString cut = table.Cell(0, 0);
  EXPECT_GT(cut.size(), kMaxCellCharacters);
  EXPECT_LE(cut.size(), kKeptCellBytes);
  EXPECT_TRUE(cut.startsWith(QStringLiteral("あああ")));
  EXPECT_EQ(table.Cell(0, 1), QStringLiteral("98"));
  EXPECT_EQ(table.Cell(1, 0), QStringLiteral("みかん"));
}

TEST(TableReaderTest, PreviewReadsOnlyTheFirstRows) {
  TempFolder folder;
  QByteArray bytes = "名前,売価\n";
  for (int i = 0; i < 10000; ++i) bytes += "商品" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
  // Damage far behind the rows a preview shows does not stop it.
  bytes += "x,\"unclosed\n";
  const QString path = folder.WriteFile(QStringLiteral("t.csv"), bytes);

  const TableReading preview = PreviewProductTable(path, 50);
  ASSERT_FALSE(preview.error);
  EXPECT_EQ(preview.table.columns, QStringList({"名前", "売価"}));
  EXPECT_EQ(preview.table.rowCount(), 50);
  EXPECT_EQ(preview.table.Cell(49, 0), QStringLiteral("商品49"));
  EXPECT_FALSE(preview.table.complete);
  EXPECT_TRUE(ReadProductTable(path).error);

  // A cell as large as the file: the preview stops a little way into it.
  const TableReading cut = PreviewProductTable(
      folder.WriteFile(QStringLiteral("h.csv"), "名前\nりんご\n\"" + QByteArray(3 << 20, 'x') + "\"\nみかん\n"), 50);
  ASSERT_FALSE(cut.error);
  EXPECT_EQ(cut.table.rowCount(), 1);
  EXPECT_FALSE(cut.table.complete);

  const TableReading whole = PreviewProductTable(folder.WriteFile(QStringLiteral("s.csv"), "a\n1\n2\n"), 50);
  ASSERT_FALSE(whole.error);
  EXPECT_EQ(whole.table.rowCount(), 2);
  EXPECT_TRUE(whole.table.complete);
}

}  // namespace
}  // namespace ostrel
