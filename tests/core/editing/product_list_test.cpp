/*
 * Checks the product list. Product files named by a three-character number and a product name are
 * listed from a folder. Each is read for a price on its first line and a remark on its second. A
 * product is imported into the current tag either by choosing an entry or by typing its number in
 * the product name and pressing Enter. The fixture writes entries 000 to 013 without 012 and then
 * adds 012りんご, so that name is entry 12.
 */
#include "editing/product_list.h"

#include "editing/sheet_editor.h"
#include "support/fake_text_measure.h"
#include "text/cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

TEST(ProductNumberPosition, ThreeCharactersThatMakeANumber) {
  // A position exists only for exactly three characters read as a non-negative number, with halves
  // rounding to even, so 1.5 and 2.5 both give 2. A leading digit before letters still counts, as
  // 0ab gives 0, while 9e9 gives none.
  const std::pair<const char*, std::optional<int>> rows[] = {
      {"012", 12},  {"001", 1},    {"999", 999}, {"000", 0},          {"0.5", 0},  // rounds to 0; starts with 0
      {"1.5", 2},   {"2.5", 2},    {" 12", 12},  {"abc", std::nullopt}, {"-12", std::nullopt},
      {"12", std::nullopt},        {"0012", std::nullopt},             {"", std::nullopt},
      {"0ab", 0},   {"1e2", 100},  {"9e9", std::nullopt},
  };
  for (const auto& [text, position] : rows) {
    EXPECT_EQ(ProductNumberPosition(QString::fromUtf8(text)), position) << text;
  }
  EXPECT_EQ(ProductNumberPosition(QStringLiteral("０１２")), std::nullopt) << "full-width digits are no number";
}

// The delivery sibling's products folder with a few product files, and a sheet being edited.
class ProductListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    folder_ = root_.filePath(QStringLiteral("Varnet_Data/登録商品_Data"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    for (int n = 0; n < 14; ++n) {
      // Entry 012 is skipped here so that the code page 932 file written below takes index 12.
      if (n != 12) Put(QStringLiteral("%1商品%1").arg(n, 3, 10, QLatin1Char('0')), "100\r\nmemo\r\n");
    }
    // Written in code page 932, so reading 198円 back proves the content is decoded from those
    // bytes.
    Put(QStringLiteral("012りんご"), EncodeCp932(u"198円\r\n青森県産\r\n3行目"));
    ResetSheet(sheet_, editor_);
  }
  // By the names' own bytes: Qt cannot name a file whose name is no UTF-8, and would leave it.
  void TearDown() override { std::filesystem::remove_all(QFile::encodeName(root_.path()).toStdString()); }
  void Put(const QString& name, const QByteArray& bytes) {
    QFile file(folder_ + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void FillTag(int tag) {
    for (const FieldKind kind : kAllFieldKinds) sheet_.tags[tag].text(kind) = QStringLiteral("old");
  }
  std::array<QString, 6> Texts(int tag) const { return sheet_.tags[tag].texts; }

  QTemporaryDir root_;
  QString folder_;
  TagSheet sheet_;
  FakeTextMeasure measure_;
  // editor_ and products_ are built from the members declared above them, which C++ initialises
  // first by declaration order; moving these two up would hand over unconstructed objects.
  SheetEditor editor_{sheet_, measure_};
  ProductList products_{sheet_, editor_};
};

TEST_F(ProductListTest, ReadsNamePriceAndRemark) {
  const Product product = ReadProductFile(folder_, QStringLiteral("012りんご"));
  EXPECT_EQ(product.name, QStringLiteral("りんご"));
  EXPECT_EQ(product.price, QStringLiteral("198円"));
  EXPECT_EQ(product.remark, QStringLiteral("青森県産"));

  struct Row {
    const char* bytes;
    const char* price;
    const char* remark;
  };
  // Each of CR, LF and CRLF ends a line, so LF followed by CR is two line ends and leaves an empty
  // remark; spaces are kept as written.
  for (const Row& row : {Row{"1\r2\r3", "1", "2"}, Row{"1\r\n", "1", ""}, Row{"", "", ""}, Row{"1\n2\r\n3", "1", "2"},
                         Row{"300\nLF\n", "300", "LF"}, Row{"1\n\r2", "1", ""},
                         Row{" 5 \r\n\r\n", " 5 ", ""}}) {
    Put(QStringLiteral("020x.txt"), row.bytes);
    const Product read = ReadProductFile(folder_, QStringLiteral("020x.txt"));
    // The name is the file name without its first three characters.
    EXPECT_EQ(read.name, QStringLiteral("x.txt"));
    EXPECT_EQ(read.price, QLatin1String(row.price)) << row.bytes;
    EXPECT_EQ(read.remark, QLatin1String(row.remark)) << row.bytes;
  }
  // Of a file larger than any product file, the first two lines are read.
  Put(QStringLiteral("021big"), QByteArray("298\r\nlarge\r\n") + QByteArray(100 * 1024, 'x'));
  const Product large = ReadProductFile(folder_, QStringLiteral("021big"));
  EXPECT_EQ(large.price, QStringLiteral("298"));
  EXPECT_EQ(large.remark, QStringLiteral("large"));

  // A missing file still gives its name, with an empty price.
  const Product missing = ReadProductFile(folder_, QStringLiteral("099gone"));
  EXPECT_EQ(missing.name, QStringLiteral("gone"));
  EXPECT_TRUE(missing.price.isEmpty());
}

TEST_F(ProductListTest, ChoosingAnEntryFillsTheCurrentTagAndEditsItsName) {
  products_.PointAt(folder_);
  ASSERT_EQ(products_.entries().size(), 14);
  ASSERT_EQ(products_.entries()[12], QStringLiteral("012りんご"));
  editor_.SelectField(7, FieldKind::BottomLine);
  FillTag(7);
  FillTag(6);

  products_.ChooseEntry(12);
  // Choosing empties every field of the tag, fills only the name and the price, then moves the
  // editor to the product name with that text.
  EXPECT_EQ(Texts(7), (std::array<QString, 6>{"", "りんご", "", "", "", "198円"}));
  EXPECT_EQ(sheet_.currentTag, 7);
  EXPECT_EQ(sheet_.currentField, FieldKind::ProductName);
  EXPECT_EQ(editor_.editorText, QStringLiteral("りんご"));
  // りんご at size 20 is 3 × 2 mm wide, so the name is centred at (90.75 − 6) / 2.
  EXPECT_DOUBLE_EQ(sheet_.tags[7].left(FieldKind::ProductName), (90.75 - 3 * 2.0) / 2) << "re-centred";
  EXPECT_EQ(Texts(6)[0], QStringLiteral("old")) << "other tags stay";

  products_.withRemark = true;
  products_.ChooseEntry(12);
  // With withRemark set, the remark goes into the first detail line.
  EXPECT_EQ(Texts(7)[2], QStringLiteral("青森県産"));
}

// Enter in field 2: the number is checked while the editor is still on field 2, so the import
// lands in field 2 and the editor goes on to field 3.
TEST_F(ProductListTest, ProductNumberAndEnterImportThenMoveToFieldThree) {
  products_.PointAt(folder_);
  editor_.checkProductNumber = [this] { products_.CheckProductNumber(editor_.editorText); };
  editor_.SelectField(4, FieldKind::ProductName);
  editor_.CommitEditorText(QStringLiteral("012"));
  editor_.AdvanceField();
  EXPECT_EQ(products_.selected(), 12);
  EXPECT_EQ(Texts(4), (std::array<QString, 6>{"", "りんご", "", "", "", "198円"}));
  EXPECT_EQ(sheet_.currentTag, 4);
  EXPECT_EQ(sheet_.currentField, FieldKind::DetailLine1);

  // None of these is a position that names an entry, so the typed text stays and only the move
  // happens.
  for (const char* text : {"12", "0012", "abc", "-12", "100"}) {  // 100: past the list's end
    editor_.SelectField(5, FieldKind::ProductName);
    editor_.CommitEditorText(QString::fromLatin1(text));
    editor_.AdvanceField();
    EXPECT_EQ(sheet_.tags[5].text(FieldKind::ProductName), QString::fromLatin1(text));
    EXPECT_EQ(sheet_.currentField, FieldKind::DetailLine1) << text;
  }
  editor_.SelectField(5, FieldKind::ProductName);
  editor_.CommitEditorText(QStringLiteral("0.5"));
  editor_.AdvanceField();
  // 0.5 rounds to position 0, so entry 000商品000 is imported and its name shown.
  EXPECT_EQ(sheet_.tags[5].text(FieldKind::ProductName), QStringLiteral("商品000"));
}

// Product files copied from a Windows drive keep names in code page 932: they are listed in
// their place under the names they show and imported from their own bytes, so that the numbers
// of the entries behind them stay right. Hidden files are not listed.
TEST_F(ProductListTest, NamesInCodePage932AreListedAndImported) {
  const QByteArray windowsName = EncodeCp932(u"005みかん");
  const QByteArray path = QFile::encodeName(folder_) + '/' + windowsName;
  FILE* written = std::fopen(path.constData(), "wb");
  ASSERT_NE(written, nullptr);
  const QByteArray content = EncodeCp932(u"98円\r\n愛媛県産\r\n");
  std::fwrite(content.constData(), 1, content.size(), written);
  std::fclose(written);
  Put(QStringLiteral(".hidden"), "1\r\n");

  products_.PointAt(folder_);
  // The code page 932 name adds one entry and the hidden file none, for 15 in all, with 005みかん
  // placed before 005商品005.
  ASSERT_EQ(products_.entries().size(), 15);
  EXPECT_EQ(products_.entries()[5], QStringLiteral("005みかん"));
  EXPECT_EQ(products_.entries()[6], QStringLiteral("005商品005"));
  EXPECT_EQ(products_.entries()[13], QStringLiteral("012りんご"));
  editor_.SelectField(2, FieldKind::Price);
  products_.ChooseEntry(5);
  EXPECT_EQ(Texts(2), (std::array<QString, 6>{"", "みかん", "", "", "", "98円"}));
}

TEST_F(ProductListTest, ListNotOfferedImportsNothing) {
  editor_.checkProductNumber = [this] { products_.CheckProductNumber(editor_.editorText); };
  editor_.SelectField(0, FieldKind::ProductName);
  editor_.CommitEditorText(QStringLiteral("012"));
  editor_.AdvanceField();
  EXPECT_EQ(sheet_.tags[0].text(FieldKind::ProductName), QStringLiteral("012"));
  EXPECT_EQ(sheet_.currentField, FieldKind::DetailLine1);
  // Without PointAt there are no entries, so nothing is selected and -1 remains.
  EXPECT_EQ(products_.selected(), -1);
}

}  // namespace
}  // namespace ostrel::testing
