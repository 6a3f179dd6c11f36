#include "batch/batch_fill.h"

#include "batch_testing.h"

namespace ostrel {
namespace {

constexpr double W = kTagInnerWidthMm;

using BatchFillTest = testing::BatchTest;

TEST_F(BatchFillTest, TwentyFiveRowsMakeThreeSheetPagesInTableOrder) {
  const std::vector<int> rows = AllRows();
  const auto pages = Fill(rows, BatchLayout::TenUp);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(BatchPageCount(25, BatchLayout::TenUp), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i].first, i);

  struct At {
    int page, tag;
    const char* name;
    const char* price;
  };
  for (const At& at : {At{0, 0, "商品0", "0円"}, At{0, 9, "商品9", "990円"}, At{1, 0, "商品10", "1100円"},
                       At{2, 4, "商品24", "2640円"}}) {
    const Tag& tag = pages[at.page].second.tags[at.tag];
    EXPECT_EQ(tag.text(FieldKind::ProductName), QString::fromUtf8(at.name)) << at.page << "/" << at.tag;
    EXPECT_EQ(tag.text(FieldKind::Price), QString::fromUtf8(at.price)) << at.page << "/" << at.tag;
    EXPECT_EQ(tag.text(FieldKind::BottomLine), QStringLiteral("税込"));
  }
  // Fields without a template keep the source's text of the same tag, on every page.
  EXPECT_EQ(pages[0].second.tags[0].text(FieldKind::TopLine), QStringLiteral("特売"));
  EXPECT_EQ(pages[1].second.tags[7].text(FieldKind::TopLine), QStringLiteral("おすすめ"));
  EXPECT_EQ(pages[1].second.tags[7].text(FieldKind::ProductName), QStringLiteral("商品17"));
  EXPECT_EQ(pages[1].second.tags[1].text(FieldKind::TopLine), QString());
  // The last page's tags without a product are empty, whatever the source holds.
  for (int tag = 5; tag < kTagCount; ++tag) {
    for (const QString& text : pages[2].second.tags[tag].texts) EXPECT_EQ(text, QString()) << "tag " << tag;
  }
  // Every page has the source's styles, header picture and background.
  for (const auto& [number, sheet] : pages) {
    EXPECT_EQ(sheet.styles, source_.styles);
    EXPECT_EQ(sheet.headerPictureName, QStringLiteral("見出し.bmp"));
    EXPECT_EQ(sheet.headerPicture.size(), QSize(4, 4));
    EXPECT_EQ(sheet.backgroundColor, 255u);
  }
}

TEST_F(BatchFillTest, TagsAreCentredAsTheWindowCentresThem) {
  const std::vector<int> rows = AllRows();
  const auto pages = Fill(rows, BatchLayout::TenUp);
  ASSERT_EQ(pages.size(), 3u);
  const Tag& tag = pages[2].second.tags[4];  // "商品24", "2640円" in bold
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::ProductName), (W - 4) / 2);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::BottomLine), (W / 2 - 2) / 2);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::Price), (W / 2 - 10) / 2 + W / 2);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::TopLine), 6.35);
  EXPECT_DOUBLE_EQ(pages[2].second.tags[5].left(FieldKind::ProductName), W / 2);  // empty
}

TEST_F(BatchFillTest, ChosenRowsGoOntoTagsInTheirOrder) {
  const std::vector<int> rows = {24, 3};
  const auto pages = Fill(rows, BatchLayout::TenUp);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].second.tags[0].text(FieldKind::ProductName), QStringLiteral("商品24"));
  EXPECT_EQ(pages[0].second.tags[1].text(FieldKind::ProductName), QStringLiteral("商品3"));
  EXPECT_EQ(pages[0].second.tags[2].text(FieldKind::BottomLine), QString());
}

TEST_F(BatchFillTest, PopAndCardGetOneProductAPageOnTagZero) {
  EXPECT_EQ(BatchLayoutFor(PrintKind::Sheet), BatchLayout::TenUp);
  for (PrintKind kind : {PrintKind::PopA5, PrintKind::PopA4, PrintKind::Card})
    EXPECT_EQ(BatchLayoutFor(kind), BatchLayout::OnePerPage);

  const std::vector<int> rows = {0, 1, 24};
  const auto pages = Fill(rows, BatchLayout::OnePerPage);
  ASSERT_EQ(pages.size(), 3u);
  const char* names[] = {"商品0", "商品1", "商品24"};
  for (int i = 0; i < 3; ++i) {
    const TagSheet& sheet = pages[i].second;
    EXPECT_EQ(sheet.tags[0].text(FieldKind::ProductName), QString::fromUtf8(names[i]));
    EXPECT_EQ(sheet.tags[0].text(FieldKind::TopLine), QStringLiteral("特売"));
    for (int tag = 1; tag < kTagCount; ++tag) {
      for (const QString& text : sheet.tags[tag].texts) EXPECT_EQ(text, QString()) << "page " << i << " tag " << tag;
    }
  }
}

TEST_F(BatchFillTest, CancellingStopsAfterThePageAtHand) {
  const std::vector<int> rows = AllRows();
  int handed = 0;
  const BatchOutcome outcome = FillBatchPages(
      Batch{source_, table_, templates_, rows, BatchLayout::OnePerPage}, measure_,
      [&](const TagSheet&, int page) {
        ++handed;
        return page < 1;
      },
      nullptr);
  EXPECT_EQ(outcome, BatchOutcome::Cancelled);
  EXPECT_EQ(handed, 2);
}

// A row that cannot be filled stops the batch before its first page.
TEST_F(BatchFillTest, AProblemInAnyRowMakesNoPage) {
  const ProductTable table = testing::TableFrom("名前,売価\nA,100\nB,時価\nC,\nD,200\n");
  const std::vector<int> rows = {0, 1, 2, 3};
  QString problem;
  auto templates = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価:税込8}"}, table.columns, &problem);
  ASSERT_TRUE(templates) << problem.toStdString();
  int handed = 0;
  const auto count = [&](const TagSheet&, int) { return ++handed, true; };
  EXPECT_EQ(FillBatchPages(Batch{source_, table, *templates, rows, BatchLayout::TenUp}, measure_, count, &problem),
            BatchOutcome::Refused);
  EXPECT_EQ(handed, 0);
  EXPECT_EQ(problem, QStringLiteral("3行目「売価」の「時価」は金額として読めません。（ほかに1行あります）"));

  const std::vector<int> none;
  EXPECT_EQ(FillBatchPages(Batch{source_, table, *templates, none, BatchLayout::TenUp}, measure_, count, &problem),
            BatchOutcome::Refused);
  EXPECT_EQ(problem, QStringLiteral("行が選ばれていません。"));
  EXPECT_EQ(handed, 0);

  // The rows that fill are fine on their own.
  const std::vector<int> good = {0, 3};
  EXPECT_EQ(FindBatchProblem(Batch{source_, table, *templates, good, BatchLayout::TenUp}), QString());
}

}  // namespace
}  // namespace ostrel
