#include "batch/field_template.h"
#include "batch/price.h"

#include "batch_testing.h"

namespace ostrel {
namespace {

// ---------------------------------------------------------------------------------------------
// Prices

TEST(PriceTest, ReadsTheWaysShopsWritePrices) {
  struct Case {
    const char* cell;
    std::optional<qint64> yen;
  };
  for (const Case& c : {
           Case{"1980", 1980},
           Case{"1,980", 1980},
           Case{"¥1,980", 1980},
           Case{"\\1980", 1980},  // the yen sign of code page 932
           Case{"￥ １，９８０ 円", 1980},
           Case{"　1980円　", 1980},
           Case{"1980.00", 1980},
           Case{"0", 0},
           Case{"0100", 100},
           Case{"999,999,999,999", kMaxPrice},
           Case{"", std::nullopt},
           Case{"   ", std::nullopt},
           Case{"時価", std::nullopt},
           Case{"19,80", std::nullopt},
           Case{"1,0000", std::nullopt},
           Case{"1980.5", std::nullopt},
           Case{"-100", std::nullopt},
           Case{"1 980", std::nullopt},
           Case{"1980円税込", std::nullopt},
           Case{"4901234567894", std::nullopt},  // a product code, not a price
       }) {
    EXPECT_EQ(ReadPrice(QString::fromUtf8(c.cell)), c.yen) << c.cell;
  }
}

TEST(PriceTest, TaxIncludedRoundsInWholeYen) {
  struct Case {
    qint64 price;
    int rate;
    qint64 down, halfUp, up;
  };
  for (const Case& c : {
           Case{98, 8, 105, 106, 106},    // 105.84
           Case{100, 8, 108, 108, 108},   // exact
           Case{6, 8, 6, 6, 7},           // 6.48
           Case{19, 8, 20, 21, 21},       // 20.52
           Case{5, 10, 5, 6, 6},          // 5.5: a half goes up
           Case{24, 10, 26, 26, 27},      // 26.4
           Case{1980, 10, 2178, 2178, 2178},
           Case{0, 10, 0, 0, 0},
           Case{kMaxPrice, 10, 1'099'999'999'998, 1'099'999'999'999, 1'099'999'999'999},
       }) {
    EXPECT_EQ(TaxIncluded(c.price, c.rate, Rounding::Down), c.down) << c.price << " at " << c.rate;
    EXPECT_EQ(TaxIncluded(c.price, c.rate, Rounding::HalfUp), c.halfUp) << c.price << " at " << c.rate;
    EXPECT_EQ(TaxIncluded(c.price, c.rate, Rounding::Up), c.up) << c.price << " at " << c.rate;
  }
}

TEST(PriceTest, ThousandsSeparators) {
  EXPECT_EQ(FormatYen(0, true), QStringLiteral("0"));
  EXPECT_EQ(FormatYen(999, true), QStringLiteral("999"));
  EXPECT_EQ(FormatYen(1000, true), QStringLiteral("1,000"));
  EXPECT_EQ(FormatYen(1234567, true), QStringLiteral("1,234,567"));
  EXPECT_EQ(FormatYen(1234567, false), QStringLiteral("1234567"));
}

// ---------------------------------------------------------------------------------------------
// Templates

class FieldTemplateTest : public ::testing::Test {
 protected:
  const ProductTable table_ = testing::TableFrom(
      "商品名,売価,産地\n"
      "りんご,98,青森\n"
      "メロン,\"1,980\",\n"
      "マグロ,時価,\n"
      "みかん, ,\n"
      "🍎ふじ,¥98,森鷗外の里\n");
};

TEST_F(FieldTemplateTest, FillsReferencesAndPriceFunctions) {
  struct Case {
    const char* text;
    int row;
    const char* filled;
  };
  for (const Case& c : {
           Case{"{商品名}", 0, "りんご"},
           Case{"{商品名}（{産地}）", 0, "りんご（青森）"},
           Case{"{売価}円", 1, "1,980円"},
           Case{"{産地}", 1, ""},
           Case{"{売価}", 2, "時価"},  // no price function: the cell as it stands
           Case{"税込{売価:税込8}円", 0, "税込105円"},
           Case{"{売価:税込8,切上げ}", 0, "106"},
           Case{"{売価:税込8,四捨五入}", 0, "106"},
           Case{"{売価:税込8,切り捨て}", 0, "105"},
           Case{"{売価:税込10}", 1, "2178"},
           Case{"{売価:桁区切り,税込10}", 1, "2,178"},
           Case{"{売価: 税込10 , 切り上げ }", 0, "108"},
           Case{"{売価:桁区切り}", 1, "1,980"},
           Case{"{{{商品名}}}", 0, "{りんご}"},
           Case{"a}}b{{", 0, "a}b{"},
           Case{"二行\r\nの{商品名}\n", 0, "二行のりんご"},
           Case{"税込", 3, "税込"},
           // As in any field, what code page 932 cannot hold becomes "?", and the yen sign its
           // byte 5C, which every tag shows as ¥.
           Case{"{商品名}（{産地}）", 4, "?ふじ（森?外の里）"},
           Case{"{売価}", 4, "\\98"},
           Case{"{売価:税込8}", 4, "105"},
       }) {
    QString problem;
    const auto parsed = FieldTemplate::Parse(QString::fromUtf8(c.text), table_.columns, &problem);
    ASSERT_TRUE(parsed) << c.text << ": " << problem.toStdString();
    EXPECT_FALSE(parsed->keepsSheetText());
    EXPECT_EQ(parsed->Fill(table_, c.row, &problem), QString::fromUtf8(c.filled)) << c.text;
  }
  EXPECT_TRUE(FieldTemplate::Parse(u"", table_.columns, nullptr)->keepsSheetText());
  EXPECT_TRUE(FieldTemplate().keepsSheetText());
}

TEST_F(FieldTemplateTest, MistakesAreFoundBeforeAnyRow) {
  struct Case {
    const char* text;
    const char* problem;
  };
  for (const Case& c : {
           Case{"{品名}", "列「品名」は表にありません。"},
           Case{"{商品名", "「{」に対応する「}」がありません。"},
           Case{"{商{品名}", "「{」に対応する「}」がありません。"},
           Case{"a}b", "「}」を文字として書くときは「}}」と書きます。"},
           Case{"{}", "「{}」に列名がありません。"},
           Case{"{:税込8}", "「{:税込8}」に列名がありません。"},
           Case{"{売価:税込5}",
                "「{売価:税込5}」の「税込5」は使えない指定です。使えるのは 税込8、税込10、切捨て、切上げ、四捨五入、桁区切り です。"},
           Case{"{売価:税込8,税込10}", "「{売価:税込8,税込10}」は指定が重なっています。"},
           Case{"{売価:桁区切り,桁区切り}", "「{売価:桁区切り,桁区切り}」は指定が重なっています。"},
           Case{"{売価:切上げ}", "「{売価:切上げ}」の端数の扱いは、税込8か税込10とともに指定します。"},
       }) {
    QString problem;
    EXPECT_FALSE(FieldTemplate::Parse(QString::fromUtf8(c.text), table_.columns, &problem)) << c.text;
    EXPECT_EQ(problem, QString::fromUtf8(c.problem)) << c.text;
  }
  QString problem;
  EXPECT_FALSE(FieldTemplate::Parse(u"{a}", {"a", "b", "a"}, &problem));
  EXPECT_EQ(problem, QStringLiteral("列「a」が表に2つ以上あります。"));
}

TEST_F(FieldTemplateTest, APriceCellWithoutAPriceNamesItsRowAndColumn) {
  const auto parsed = FieldTemplate::Parse(u"{売価:税込8}円", table_.columns, nullptr);
  ASSERT_TRUE(parsed);
  QString problem;
  EXPECT_FALSE(parsed->Fill(table_, 2, &problem));
  EXPECT_EQ(problem, QStringLiteral("4行目「売価」の「時価」は金額として読めません。"));
  EXPECT_FALSE(parsed->Fill(table_, 3, &problem));
  EXPECT_EQ(problem, QStringLiteral("5行目「売価」に金額がありません。"));
}

TEST_F(FieldTemplateTest, TheSixTemplatesNameTheFieldOfAMistake) {
  const std::array<QString, 6> good = {"", "{商品名}", "", "{産地}", "税込", "{売価:税込8}"};
  const auto templates = ParseFieldTemplates(good, table_.columns, nullptr);
  ASSERT_TRUE(templates);
  EXPECT_TRUE((*templates)[0].keepsSheetText());
  EXPECT_EQ((*templates)[5].Fill(table_, 0, nullptr), QStringLiteral("105"));

  std::array<QString, 6> bad = good;
  bad[3] = QStringLiteral("{産地名}");
  QString problem;
  EXPECT_FALSE(ParseFieldTemplates(bad, table_.columns, &problem));
  EXPECT_EQ(problem, QStringLiteral("値札の4行目：列「産地名」は表にありません。"));
}

}  // namespace
}  // namespace ostrel
