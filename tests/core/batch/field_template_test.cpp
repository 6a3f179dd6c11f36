/*
 * Tests the price and tax-rate readers, tax-included rounding, yen formatting and the field
 * templates that put table cells into tag text. FieldTemplate::Parse checks a template against the
 * column names once, before any row. Fill then makes one row's text, or returns nothing and
 * appends to a RowIssues list, which the caller may share across calls. Issues marked true stop a
 * row; warnings, marked false, are recorded but the row still fills. ParseFieldTemplates parses a
 * tag's six templates together and prefixes any problem with the line it is on.
 */
#include "batch/field_template.h"
#include "batch/price.h"

#include "batch_testing.h"

namespace ostrel {
namespace {

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// Prices

TEST(PriceTest, ReadsTheWaysShopsWritePrices) {
  // A nullopt yen means the cell must be refused rather than read as some amount.
  struct Case {
    const char* cell;
    std::optional<qint64> yen;
  };
  // Accepted cells show full-width digits, a leading yen sign, a trailing 円, full-width blanks
  // around the number and a ".00" tail; misplaced commas, a fraction of a yen, a minus, inner
  // blanks and trailing words are refused, and a 13-digit number is refused where 12 digits read
  // as kMaxPrice.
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
    // Streaming the cell names the failing case in the output.
    EXPECT_EQ(ReadPrice(QString::fromUtf8(c.cell)), c.yen) << c.cell;
  }
}

// Only 8 and 10 are rates, in half or full width, with a percent sign right after or not at all,
// or as the words 軽減 (8) and 標準 (10), with or without 税率; a leading zero, decimals, a blank before
// the percent sign and mixed forms are refused.
TEST(PriceTest, ReadsTheWaysShopsWriteTaxRates) {
  struct Case {
    const char* cell;
    std::optional<int> rate;
  };
  for (const Case& c : {
           Case{"8", 8},
           Case{"10", 10},
           Case{"8%", 8},
           Case{"10％", 10},
           Case{"１０", 10},
           Case{"８％", 8},
           Case{"軽減", 8},
           Case{"軽減税率", 8},
           Case{"標準", 10},
           Case{"標準税率", 10},
           Case{" 8 ", 8},
           Case{"　標準　", 10},
           Case{"", std::nullopt},
           Case{"  ", std::nullopt},
           Case{"5", std::nullopt},
           Case{"08", std::nullopt},
           Case{"8.0", std::nullopt},
           Case{"0.08", std::nullopt},
           Case{"8 %", std::nullopt},
           Case{"軽減8%", std::nullopt},
           Case{"非課税", std::nullopt},
           Case{"食品", std::nullopt},
       }) {
    EXPECT_EQ(ReadTaxRate(QString::fromUtf8(c.cell)), c.rate) << c.cell;
  }
}

// Each case gives the exact amount in its comment, then down, half-up and up: 98 at 8 % is 105.84,
// so 105, 106, 106. kMaxPrice at 10 % is 1,099,999,999,998.9, so the sum must not overflow a
// qint64.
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

// The second argument turns the thousands separators on or off.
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
  // Row 2 holds a word instead of a price, row 3 only a blank, and row 4 a yen sign and characters
  // that code page 932 cannot hold; file row numbers run two ahead of these, the header being file
  // row 1.
  const ProductTable table_ = testing::TableFrom(
      "商品名,売価,産地\n"
      "りんご,98,青森\n"
      "メロン,\"1,980\",\n"
      "マグロ,時価,\n"
      "みかん, ,\n"
      "🍎ふじ,¥98,森鷗外の里\n");
};

// Fills a template for one row and returns the text, or the issues when it does not fill.
std::optional<QString> FillRow(const QString& text, const ProductTable& table, int row, RowIssues* issues = nullptr) {
  // A template that fails to parse fails the test with its problem and yields nullopt.
  QString problem;
  const auto parsed = FieldTemplate::Parse(text, table.columns, &problem);
  EXPECT_TRUE(parsed) << text.toStdString() << ": " << problem.toStdString();
  return parsed ? parsed->Fill(table, row, issues) : std::nullopt;
}

// With no spec a price cell comes out as it stands. 税込8 and 税込10 round down unless told otherwise,
// so 98 at 8 % gives 105; 切上げ, 切り上げ, 四捨五入, 切捨て and 切り捨て pick the rounding. Blanks around specs are
// ignored, doubled braces are literal braces and line breaks in the template are dropped.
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
           Case{"{売価:本体}", 4, "98"},
           Case{"{売価:本体,桁区切り}円", 1, "1,980円"},
           // Braces, colons and commas as an input method types them; fixed text keeps them.
           Case{"｛売価｝", 0, "98"},
           Case{"{売価：税込8}", 0, "105"},
           Case{"｛売価：税込１０％，切上げ｝円", 0, "108円"},
           Case{"｛｛{商品名}｝｝：１，２％", 0, "｛りんご｝：１，２％"},
       }) {
    // The optional result compares equal only when it holds this exact text.
    EXPECT_EQ(FillRow(QString::fromUtf8(c.text), table_, c.row), QString::fromUtf8(c.filled)) << c.text;
  }
  // An empty template is an empty line.
  EXPECT_EQ(FillRow(QString(), table_, 0), QString());
  // A default-constructed template fills to an empty string.
  EXPECT_EQ(FieldTemplate().Fill(table_, 0, nullptr), QString());
}

// Each template holds one mistake, and Parse must both refuse it and name that mistake in its
// problem text. Full-width braces count as braces here, and a tax spec given twice is refused even
// when the two specs differ.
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
                "「{売価:税込5}」の「税込5」は使えない指定です。使えるのは 税込8、税込10、税込=列名、本体、切捨て、切上げ、"
                "四捨五入、桁区切り、軽減=文字、標準=文字 です。"},
           Case{"{売価:税込=税率}", "列「税率」は表にありません。"},
           Case{"{売価:税込=産地,税込8}", "「{売価:税込=産地,税込8}」は指定が重なっています。"},
           Case{"{産地:軽減=※,桁区切り}", "「{産地:軽減=※,桁区切り}」に税率の印と金額の指定を一緒には書けません。"},
           Case{"{売価:本体,切上げ}", "「{売価:本体,切上げ}」の端数の扱いは、税込8、税込10か税込=列名とともに指定します。"},
           Case{"｛売価", "「{」に対応する「}」がありません。"},
           Case{"売価｝", "「}」を文字として書くときは「}}」と書きます。"},
           Case{"{売価:税込8,税込10}", "「{売価:税込8,税込10}」は指定が重なっています。"},
           Case{"{売価:桁区切り,桁区切り}", "「{売価:桁区切り,桁区切り}」は指定が重なっています。"},
           Case{"{売価:切上げ}", "「{売価:切上げ}」の端数の扱いは、税込8、税込10か税込=列名とともに指定します。"},
       }) {
    QString problem;
    EXPECT_FALSE(FieldTemplate::Parse(QString::fromUtf8(c.text), table_.columns, &problem)) << c.text;
    EXPECT_EQ(problem, QString::fromUtf8(c.problem)) << c.text;
  }
  QString problem;
  // A column name that occurs twice in the header is refused even though the template names it
  // only once.
  EXPECT_FALSE(FieldTemplate::Parse(u"{a}", {"a", "b", "a"}, &problem));
  EXPECT_EQ(problem, QStringLiteral("列「a」が表に2つ以上あります。"));
}

// Both calls append to one list: row 2's template refers to the price twice and reports each
// reference, and row 3 adds one. A cell with nothing to read gives a text without a quoted cell.
TEST_F(FieldTemplateTest, CellsThatDoNotFillAreReportedWithTheirPlace) {
  RowIssues issues;
  EXPECT_FALSE(FillRow(u"{売価:税込8}円({売価:本体}円)"_s, table_, 2, &issues));
  EXPECT_FALSE(FillRow(u"{売価:税込8}円"_s, table_, 3, &issues));
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0], (RowIssue{4, "売価", "時価", "金額として読めません。", true}));
  EXPECT_EQ(IssueText(issues[0]), QStringLiteral("4行目「売価」の「時価」：金額として読めません。"));
  EXPECT_EQ(IssueText(issues[2]), QStringLiteral("5行目「売価」：金額がありません。"));
}

// Food at 8 %, the rest at 10 %, each row's rate from its own cell.
class RowRateTest : public ::testing::Test {
 protected:
  // Rows 0 to 4 have readable rates; row 5's rate cell is empty and row 6's is a word that is not
  // a rate.
  const ProductTable table_ = testing::TableFrom(
      "商品名,売価,税率\n"
      "牛乳,980,8\n"        // 1058.4
      "洗剤,980,10％\n"     // 1078
      "パン,199,軽減\n"     // 214.92
      "電池,199,標準税率\n"  // 218.9
      "米,0,８\n"
      "茶,100,\n"
      "酒,100,酒税\n");
};

// %1 is replaced through QString::arg by a rounding word, so each template runs once rounding down
// and once half-up: row 2 at 8 % is 214.92, giving 214 and 215.
TEST_F(RowRateTest, ThePriceTakesTheRateOfItsRow) {
  struct Case {
    const char* text;
    const char* down[5];
    const char* halfUp[5];
  };
  for (const Case& c : {
           Case{"{売価:税込=税率,%1}", {"1058", "1078", "214", "218", "0"}, {"1058", "1078", "215", "219", "0"}},
           Case{"{売価:税込=税率,%1,桁区切り}円(税込)",
                {"1,058円(税込)", "1,078円(税込)", "214円(税込)", "218円(税込)", "0円(税込)"},
                {"1,058円(税込)", "1,078円(税込)", "215円(税込)", "219円(税込)", "0円(税込)"}},
           Case{"{売価:税込=税率,%1,桁区切り}円(本体{売価:本体,桁区切り}円)",
                {"1,058円(本体980円)", "1,078円(本体980円)", "214円(本体199円)", "218円(本体199円)", "0円(本体0円)"},
                {"1,058円(本体980円)", "1,078円(本体980円)", "215円(本体199円)", "219円(本体199円)", "0円(本体0円)"}},
           Case{"本体{売価:本体,桁区切り}円 税込{売価:税込=税率,%1,桁区切り}円",
                {"本体980円 税込1,058円", "本体980円 税込1,078円", "本体199円 税込214円", "本体199円 税込218円",
                 "本体0円 税込0円"},
                {"本体980円 税込1,058円", "本体980円 税込1,078円", "本体199円 税込215円", "本体199円 税込219円",
                 "本体0円 税込0円"}},
       }) {
    // Only the first five rows have a rate to apply.
    for (int row = 0; row < 5; ++row) {
      EXPECT_EQ(FillRow(QString::fromUtf8(c.text).arg(u"切捨て"), table_, row), QString::fromUtf8(c.down[row]))
          << c.text << " row " << row;
      EXPECT_EQ(FillRow(QString::fromUtf8(c.text).arg(u"四捨五入"), table_, row), QString::fromUtf8(c.halfUp[row]))
          << c.text << " row " << row;
    }
  }
  // Rounding up: 1058.4 and 214.92 go up, 1078 stays.
  EXPECT_EQ(FillRow(u"{売価:税込=税率,切上げ}"_s, table_, 0), QStringLiteral("1059"));
  // 980 at 10 % is exactly 1078, so rounding up leaves it alone.
  EXPECT_EQ(FillRow(u"{売価:税込=税率,切上げ}"_s, table_, 1), QStringLiteral("1078"));
  EXPECT_EQ(FillRow(u"{売価:税込=税率,切上げ}"_s, table_, 2), QStringLiteral("215"));
}

// The mark follows the rate read from the row, whether written as 8, 軽減 or the full-width ８; 標準=
// gives the text used on 10 % rows.
TEST_F(RowRateTest, TheMarkShowsOnReducedRateRowsOnly) {
  const char* marks[] = {"※", "", "※", "", "※"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(FillRow(u"{商品名}{税率:軽減=※}"_s, table_, row),
              table_.Cell(row, 0) + QString::fromUtf8(marks[row]));
  }
  EXPECT_EQ(FillRow(u"｛税率：軽減＝軽，標準＝－｝"_s, table_, 0), QStringLiteral("軽"));
  EXPECT_EQ(FillRow(u"｛税率：軽減＝軽，標準＝－｝"_s, table_, 1), QStringLiteral("－"));
}

// A price taxed at the row's rate and a rate mark both need a readable rate cell, so both rows are
// blocking issues for either template.
TEST_F(RowRateTest, ARowWithoutARateDoesNotFill) {
  for (const QString& text : {u"{売価:税込=税率}"_s, u"{税率:軽減=※}"_s}) {
    RowIssues issues;
    EXPECT_FALSE(FillRow(text, table_, 5, &issues)) << text.toStdString();
    EXPECT_FALSE(FillRow(text, table_, 6, &issues)) << text.toStdString();
    ASSERT_EQ(issues.size(), 2u) << text.toStdString();
    EXPECT_EQ(issues[0], (RowIssue{7, "税率", "", "税率がありません。", true}));
    EXPECT_EQ(issues[1],
              (RowIssue{8, "税率", "酒税", "税率として読めません（8、10、8%、軽減、標準などと書きます）。", true}));
  }
  // A fixed rate needs no rate cell.
  EXPECT_EQ(FillRow(u"{売価:税込10}"_s, table_, 5), QStringLiteral("110"));
}

// A zero price and characters outside code page 932 are warnings: the text still comes back.
TEST_F(RowRateTest, WarningsDoNotStopARow) {
  RowIssues issues;
  EXPECT_EQ(FillRow(u"{売価:税込=税率}円"_s, table_, 4, &issues), QStringLiteral("0円"));
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0], (RowIssue{6, "売価", "0", "金額が0円です。", false}));

  const ProductTable lost = testing::TableFrom("商品名\n🍎ふじ\n𠮷野家\nりんご?\n");
  issues.clear();
  // 🍎 and 𠮷 each print as a single "?", although each is two UTF-16 units.
  EXPECT_EQ(FillRow(u"{商品名}"_s, lost, 0, &issues), QStringLiteral("?ふじ"));
  EXPECT_EQ(FillRow(u"{商品名}"_s, lost, 1, &issues), QStringLiteral("?野家"));
  // A question mark already in the cell loses nothing, so it is not reported, leaving two issues
  // for three rows.
  EXPECT_EQ(FillRow(u"{商品名}"_s, lost, 2, &issues), QStringLiteral("りんご?"));  // a question mark of its own
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0], (RowIssue{2, "商品名", "🍎ふじ", "「?」として印刷される文字があります。", false}));
  EXPECT_EQ(issues[1].fileRow, 3);
}

// Empty templates are valid and fill to empty lines. The problem names the tag line: index 3 is
// the fourth line.
TEST_F(FieldTemplateTest, TheSixTemplatesNameTheFieldOfAMistake) {
  const std::array<QString, 6> good = {"", "{商品名}", "", "{産地}", "税込", "{売価:税込8}"};
  const auto templates = ParseFieldTemplates(good, table_.columns, nullptr);
  ASSERT_TRUE(templates);
  EXPECT_EQ((*templates)[0].Fill(table_, 0, nullptr), QString());
  EXPECT_EQ((*templates)[5].Fill(table_, 0, nullptr), QStringLiteral("105"));

  std::array<QString, 6> bad = good;
  bad[3] = QStringLiteral("{産地名}");
  QString problem;
  EXPECT_FALSE(ParseFieldTemplates(bad, table_.columns, &problem));
  EXPECT_EQ(problem, QStringLiteral("値札の4行目：列「産地名」は表にありません。"));
}

}  // namespace
}  // namespace ostrel
