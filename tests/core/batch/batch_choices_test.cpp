/*
 * Tests the batch dialog's choice helpers. The column references and price templates the pickers
 * insert are parsed and filled against a small product table. Other tests cover which columns a
 * template can name, which rows a choice selects, and how a window batch job takes its margins.
 */
#include "batch/batch_choices.h"
#include "batch/product_table.h"

#include "batch_testing.h"

namespace ostrel {
namespace {

using testing::TableFrom;

// What the dialog's pickers insert is a template that reads back and fills as the clerk chose.
TEST(BatchChoicesTest, APickedReferenceFillsAsChosen) {
  // Row 0's rate cell is a word and row 1's is 10; the last case reads the rate through column 2,
  // the 税率 column.
  const ProductTable table = TableFrom("商品名,売価,税率\nりんご,98,軽減\nみかん,1234,10\n");
  struct Case {
    std::optional<PriceFormat> price;
    const char* reference;
    const char* apple;
    const char* mandarin;
  };
  // Worked results: at 8, 98 × 1.08 = 105.84 rounds down to 105 or half up to 106, and 1234 × 1.08
  // = 1332.72 gives 1332 or 1333. At 10 rounded up, 107.8 becomes 108 and 1357.4 becomes 1,358. By
  // row, the word rate acts as 8 for 106.
  for (const Case& c : {
           Case{std::nullopt, "{売価}", "98", "1234"},
           Case{PriceFormat{0, -1, Rounding::Down, false}, "{売価}", "98", "1234"},
           Case{PriceFormat{0, -1, Rounding::Up, true}, "{売価:桁区切り}", "98", "1,234"},  // no rounding without a rate
           Case{PriceFormat{8, -1, Rounding::Down, false}, "{売価:税込8,切捨て}", "105", "1332"},
           Case{PriceFormat{8, -1, Rounding::HalfUp, false}, "{売価:税込8,四捨五入}", "106", "1333"},
           Case{PriceFormat{10, -1, Rounding::Up, true}, "{売価:税込10,切上げ,桁区切り}", "108", "1,358"},
           Case{PriceFormat{0, 2, Rounding::HalfUp, true}, "{売価:税込=税率,四捨五入,桁区切り}", "106", "1,357"},
       }) {
    // Both the inserted text and its effect are pinned: the reference is compared as written, then
    // parsed against the same columns and filled for both rows.
    const QString reference = ColumnReference(QStringLiteral("売価"), c.price, table.columns);
    EXPECT_EQ(reference, QString::fromUtf8(c.reference));
    QString problem;
    const auto parsed = FieldTemplate::Parse(reference, table.columns, &problem);
    ASSERT_TRUE(parsed) << problem.toStdString();
    EXPECT_EQ(parsed->Fill(table, 0, nullptr), QString::fromUtf8(c.apple)) << c.reference;
    EXPECT_EQ(parsed->Fill(table, 1, nullptr), QString::fromUtf8(c.mandarin)) << c.reference;
  }
}

// The three forms shops show prices in, at each row's rate, and the reduced-rate mark.
TEST(BatchChoicesTest, PriceFormsAndTheMarkFillAsShopsShowThem) {
  // At 8, 980 × 1.08 = 1058.4 rounds down to 1,058; at 10, 980 × 1.1 = 1078 exactly.
  const ProductTable table = TableFrom("商品名,売価,税率\n牛乳,980,8\n洗剤,980,10\n");
  const PriceFormat byRow{0, 2, Rounding::Down, true};
  struct Case {
    PriceForm form;
    const char* milk;
    const char* detergent;
  };
  for (const Case& c : {
           Case{PriceForm::Amount, "1,058", "1,078"},
           Case{PriceForm::TotalTaxIncluded, "1,058円(税込)", "1,078円(税込)"},
           Case{PriceForm::TotalWithPreTax, "1,058円(本体980円)", "1,078円(本体980円)"},
           Case{PriceForm::PreTaxThenTotal, "本体980円 税込1,058円", "本体980円 税込1,078円"},
       }) {
    const auto parsed =
        FieldTemplate::Parse(PriceTemplate(QStringLiteral("売価"), byRow, c.form, table.columns), table.columns, nullptr);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Fill(table, 0, nullptr), QString::fromUtf8(c.milk));
    EXPECT_EQ(parsed->Fill(table, 1, nullptr), QString::fromUtf8(c.detergent));
  }
  // Without a tax rate there is no total to show beside the price.
  EXPECT_EQ(PriceTemplate(QStringLiteral("売価"), PriceFormat{}, PriceForm::TotalWithPreTax, table.columns),
            QStringLiteral("{売価}"));
  const auto mark = FieldTemplate::Parse(RateMarkReference(QStringLiteral("税率"), QStringLiteral("★")), table.columns,
                                         nullptr);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->Fill(table, 0, nullptr), QStringLiteral("★"));
  // The mark fills on row 0, at rate 8, and stays empty on row 1, at rate 10.
  EXPECT_EQ(mark->Fill(table, 1, nullptr), QString());
}

// The pickers offer only the columns a template can name; every one offered reads back.
TEST(BatchChoicesTest, OnlyReferableColumnsAreOffered) {
  const QStringList columns = {QStringLiteral("商品名"), QStringLiteral("{特}"), QStringLiteral("a:b"),
                               QStringLiteral("税込：8"), QStringLiteral("｛特｝"),
                               QStringLiteral(""),       QStringLiteral("売価"), QStringLiteral("備考"),
                               QStringLiteral("備考"),   QStringLiteral(" 産地 ")};
  // Dropped are names with braces, ASCII or full-width, names with a colon, ASCII or full-width,
  // the empty name, and both copies of the duplicated 備考. Surrounding spaces are kept.
  const QStringList offered = ReferableColumns(columns);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("商品名"), QStringLiteral("売価"), QStringLiteral(" 産地 ")}));
  for (const QString& column : offered) {
    QString problem;
    EXPECT_TRUE(FieldTemplate::Parse(ColumnReference(column), columns, &problem)) << problem.toStdString();
  }
}

// The filter narrows "every shown row"; ticked rows go in table order whether shown or not.
TEST(BatchChoicesTest, ChosenRowsFollowTheChoiceInTableOrder) {
  const std::vector<bool> ticked = {false, true, false, true, true};
  const auto evenShown = [](int row) { return row % 2 == 0; };
  // Shown takes the filter's rows 0, 2 and 4 whatever the ticks are. Ticked takes 1, 3 and 4,
  // including rows the filter hides.
  EXPECT_EQ(ChosenRows(RowChoice::Shown, ticked, evenShown), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(ChosenRows(RowChoice::Ticked, ticked, evenShown), (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(ChosenRows(RowChoice::Ticked, std::vector<bool>(3, false), evenShown).empty());
}

TEST(BatchChoicesTest, AWindowBatchTakesTheMarginsOnlyWhereTheLayoutHasThem) {
  for (const PrintKind kind : {PrintKind::Sheet, PrintKind::Card, PrintKind::PopA5, PrintKind::PopA4}) {
    const BatchPrintJob job =
        WindowBatchJob(kind, QStringLiteral("1,5"), QStringLiteral("-2"), true, 255, 300);
    const bool margins = kind == PrintKind::Sheet || kind == PrintKind::Card;
    EXPECT_EQ(job.options.margins.left, margins ? 1.5 : 0) << static_cast<int>(kind);
    EXPECT_EQ(job.options.margins.top, margins ? -2 : 0) << static_cast<int>(kind);
    EXPECT_EQ(job.kind, kind);
    EXPECT_TRUE(job.options.frames);
    EXPECT_EQ(job.options.background, 255u);
    EXPECT_EQ(job.cardPaperCode, 300);
  }
}

}  // namespace
}  // namespace ostrel
