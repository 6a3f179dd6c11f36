/*
 * Tests how chosen product rows become pages of tags for the ten-up sheet and the one-per-page
 * layouts. It covers centring, cancelling, the row check that lists bad rows, over-long cells, a
 * start partway into a sheet, filling single pages for a preview, and copy counts. The BatchTest
 * fixture supplies source_, table_, templates_, measure_, AllRows() and Fill().
 */
#include "batch/batch_fill.h"

#include "batch_testing.h"

namespace ostrel {
namespace {

// W is the tag's inner width in millimetres, which centred lefts are measured against.
constexpr double W = kTagInnerWidthMm;

using BatchFillTest = testing::BatchTest;

TEST_F(BatchFillTest, TwentyFiveRowsMakeThreeSheetPagesInTableOrder) {
  const std::vector<int> rows = AllRows();
  const auto pages = Fill(rows, BatchLayout::TenUp);
  // 25 rows at ten tags a page need ceil(25 / 10) = 3 pages, and the last holds five rows.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(BatchPageCount(Batch{source_, table_, templates_, rows, BatchLayout::TenUp}), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i].first, i);

  struct At {
    int page, tag;
    const char* name;
    const char* price;
  };
  // The expected prices grow by 110 a row: row 9 is 990円, row 10 is 1100円, row 24 is 2640円.
  for (const At& at : {At{0, 0, "商品0", "0円"}, At{0, 9, "商品9", "990円"}, At{1, 0, "商品10", "1100円"},
                       At{2, 4, "商品24", "2640円"}}) {
    const Tag& tag = pages[at.page].second.tags[at.tag];
    EXPECT_EQ(tag.text(FieldKind::ProductName), QString::fromUtf8(at.name)) << at.page << "/" << at.tag;
    EXPECT_EQ(tag.text(FieldKind::Price), QString::fromUtf8(at.price)) << at.page << "/" << at.tag;
    EXPECT_EQ(tag.text(FieldKind::BottomLine), QStringLiteral("税込"));
  }
  // Fields without a template are empty, whatever the source's tags hold.
  EXPECT_EQ(pages[0].second.tags[0].text(FieldKind::TopLine), QString());
  EXPECT_EQ(pages[1].second.tags[7].text(FieldKind::TopLine), QString());
  // Page 1, tag 7 is row 10 + 7 = 17.
  EXPECT_EQ(pages[1].second.tags[7].text(FieldKind::ProductName), QStringLiteral("商品17"));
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
  // The expected lefts imply the widths measure_ gives. The name is 4 mm wide, centred across W.
  // 税込 is 2 mm, centred in the left half. The price is 10 mm, centred in the right half, which
  // starts at W / 2.
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::ProductName), (W - 4) / 2);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::BottomLine), (W / 2 - 2) / 2);
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::Price), (W / 2 - 10) / 2 + W / 2);
  // TopLine has no template and stays at 6.35.
  EXPECT_DOUBLE_EQ(tag.left(FieldKind::TopLine), 6.35);
  // An empty field is centred as if zero wide: (W − 0) / 2.
  EXPECT_DOUBLE_EQ(pages[2].second.tags[5].left(FieldKind::ProductName), W / 2);  // empty
}

TEST_F(BatchFillTest, ChosenRowsGoOntoTagsInTheirOrder) {
  const std::vector<int> rows = {24, 3};
  const auto pages = Fill(rows, BatchLayout::TenUp);
  // Two rows fit on one page and take tags 0 and 1 in the order given, 24 before 3, not in table
  // order.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].second.tags[0].text(FieldKind::ProductName), QStringLiteral("商品24"));
  EXPECT_EQ(pages[0].second.tags[1].text(FieldKind::ProductName), QStringLiteral("商品3"));
  // Tag 2 has no row, so even the bottom line every filled tag shows as 税込 stays empty.
  EXPECT_EQ(pages[0].second.tags[2].text(FieldKind::BottomLine), QString());
}

TEST_F(BatchFillTest, PopAndCardGetOneProductAPageOnTagZero) {
  EXPECT_EQ(BatchLayoutFor(PrintKind::Sheet), BatchLayout::TenUp);
  // Only the sheet uses ten tags a page; each POP size and the card take one product a page.
  for (PrintKind kind : {PrintKind::PopA5, PrintKind::PopA4, PrintKind::Card})
    EXPECT_EQ(BatchLayoutFor(kind), BatchLayout::OnePerPage);

  const std::vector<int> rows = {0, 1, 24};
  const auto pages = Fill(rows, BatchLayout::OnePerPage);
  ASSERT_EQ(pages.size(), 3u);
  const char* names[] = {"商品0", "商品1", "商品24"};
  for (int i = 0; i < 3; ++i) {
    const TagSheet& sheet = pages[i].second;
    EXPECT_EQ(sheet.tags[0].text(FieldKind::ProductName), QString::fromUtf8(names[i]));
    EXPECT_EQ(sheet.tags[0].text(FieldKind::TopLine), QString());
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
        // The callback returns true for page 0 and false for page 1. The run stops after handing
        // two pages of 25 and reports Cancelled.
        ++handed;
        return page < 1;
      },
      nullptr);
  EXPECT_EQ(outcome, BatchOutcome::Cancelled);
  EXPECT_EQ(handed, 2);
}

// Every row that cannot be filled is found at once; the rest can go on without them.
TEST_F(BatchFillTest, EveryBadRowIsListedAndTheGoodOnesCanGoOn) {
  const ProductTable table = testing::TableFrom("名前,売価\nA,100\nB,時価\nC,\nD,0\nE\n");
  const std::vector<int> rows = {0, 1, 2, 3, 4};
  QString problem;
  // There is one template per field; index 1 shows the name and index 5 the price with 8 added.
  auto templates = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価:税込8}"}, table.columns, &problem);
  ASSERT_TRUE(templates) << problem.toStdString();
  const Batch batch{source_, table, *templates, rows, BatchLayout::TenUp};
  const BatchCheck check = CheckBatchRows(batch);
  EXPECT_EQ(check.goodRows, (std::vector<int>{0, 3}));
  EXPECT_EQ(check.leftOut, (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(IssueLines(check.issues, 50),
            (QStringList{"3行目「売価」の「時価」：金額として読めません。", "4行目「売価」：金額がありません。",
                         "注意：5行目「売価」の「0」：金額が0円です。",
                         "注意：6行目：値が列より少ない行です。足りない値は空欄とします。",
                         "6行目「売価」：金額がありません。"}));
  // A limit of 2 keeps two of the five lines and adds one that counts the other three.
  EXPECT_EQ(IssueLines(check.issues, 2).last(), QStringLiteral("ほかに3件あります。"));
  // A cell shown twice is told once.
  const auto twice = ParseFieldTemplates({"", "{名前}", "", "", "{売価:本体}", "{売価:税込8}"}, table.columns, nullptr);
  ASSERT_TRUE(twice);
  // The price column shown by two templates yields the same issue list, not each issue twice.
  EXPECT_EQ(CheckBatchRows(Batch{source_, table, *twice, rows, BatchLayout::TenUp}).issues, check.issues);

  EXPECT_EQ(BatchRefusal(batch, check, false),
            QStringLiteral("問題のある行が3行あります（一覧を見てください）。表を直すか、問題のある行を除いて印刷してください。"));
  // With the third argument true, a batch that still has good rows is not refused.
  EXPECT_EQ(BatchRefusal(batch, check, true), QString());
  EXPECT_EQ(LeftOutRowsText(check.leftOut), QStringLiteral("問題のある3行（3、4、6行目）を除きました。"));

  const std::vector<int> bad = {1, 2};
  const Batch onlyBad{source_, table, *templates, bad, BatchLayout::TenUp};
  // Even then, a batch of nothing but bad rows is refused.
  EXPECT_FALSE(BatchRefusal(onlyBad, CheckBatchRows(onlyBad), true).isEmpty());
  const Batch none{source_, table, *templates, {}, BatchLayout::TenUp};
  EXPECT_EQ(BatchRefusal(none, CheckBatchRows(none), true), QStringLiteral("行が選ばれていません。"));

  // A row that does not fill after all stops the pages where it is reached.
  int handed = 0;
  const auto count = [&](const TagSheet&, int) { return ++handed, true; };
  // All five rows share page 0, so the first bad row stops the run before any page is handed over,
  // and problem receives that row's issue.
  EXPECT_EQ(FillBatchPages(batch, measure_, count, &problem), BatchOutcome::Refused);
  EXPECT_EQ(handed, 0);
  EXPECT_EQ(problem, QStringLiteral("3行目「売価」の「時価」：金額として読めません。"));
}

// A cell longer than a tag line makes its row bad where a template shows it, and only there.
TEST_F(BatchFillTest, ACellLongerThanALineMakesItsRowBadWhereItIsShown) {
  // kMaxCellCharacters copies of 品 is the longest cell that passes; row 1 has one more.
  const QByteArray longest = QByteArray("品").repeated(kMaxCellCharacters);
  const ProductTable table = testing::TableFrom("名前,売価,説明\n" + longest + ",100,\n" + longest + "品,100,\nA,100," +
                                                QByteArray("x").repeated(50000) + "\n");
  const std::vector<int> rows = {0, 1, 2};
  const auto templates = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価}"}, table.columns, nullptr);
  ASSERT_TRUE(templates);
  const BatchCheck check = CheckBatchRows(Batch{source_, table, *templates, rows, BatchLayout::TenUp});
  // Row 2's 50,000-character 説明 cell is not checked while no template shows 説明.
  EXPECT_EQ(check.goodRows, (std::vector<int>{0, 2}));
  ASSERT_EQ(check.issues.size(), 1u);
  EXPECT_EQ(IssueText(check.issues[0]),
            QStringLiteral("3行目「名前」の「%1…」：長すぎます（1,000文字まで）。").arg(QString(100, u'品')));

  const auto showingIt = ParseFieldTemplates({"", "{名前}", "{説明}", "", "", "{売価}"}, table.columns, nullptr);
  ASSERT_TRUE(showingIt);
  EXPECT_EQ(CheckBatchRows(Batch{source_, table, *showingIt, rows, BatchLayout::TenUp}).leftOut,
            (std::vector<int>{3, 4}));
}

// A partly used label sheet: the first page starts at the chosen tag.
TEST_F(BatchFillTest, TheFirstPageStartsAtTheChosenTag) {
  const std::vector<int> rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  Batch batch{source_, table_, templates_, rows, BatchLayout::TenUp, 3};
  // Starting at tag 3 puts 3 blank tags before 12 rows: 3 + 12 = 15 tags on 2 pages. Page 0 holds
  // rows 0 to 6 on tags 3 to 9, and page 1 holds rows 7 to 11 on tags 0 to 4.
  EXPECT_EQ(BatchTagCount(batch), 15);
  EXPECT_EQ(BatchPageCount(batch), 2);
  std::vector<TagSheet> pages;
  FillBatchPages(batch, measure_, [&](const TagSheet& sheet, int) { return pages.push_back(sheet), true; }, nullptr);
  ASSERT_EQ(pages.size(), 2u);
  for (int tag = 0; tag < 3; ++tag) EXPECT_EQ(pages[0].tags[tag].texts, (std::array<QString, 6>{})) << tag;
  EXPECT_EQ(pages[0].tags[3].text(FieldKind::ProductName), QStringLiteral("商品0"));
  EXPECT_EQ(pages[0].tags[9].text(FieldKind::ProductName), QStringLiteral("商品6"));
  EXPECT_EQ(pages[1].tags[0].text(FieldKind::ProductName), QStringLiteral("商品7"));
  EXPECT_EQ(pages[1].tags[4].text(FieldKind::ProductName), QStringLiteral("商品11"));
  EXPECT_EQ(pages[1].tags[5].text(FieldKind::ProductName), QString());

  // A POP or a card has one tag a page: the start does not apply.
  batch.layout = BatchLayout::OnePerPage;
  // With one tag a page, 12 rows make 12 pages whatever the start.
  EXPECT_EQ(BatchPageCount(batch), 12);
}

// A preview fills any page on its own: each must be the page the whole run hands over, whatever
// the start, the copies and the layout.
TEST_F(BatchFillTest, AnyPageFilledOnItsOwnIsThePageOfTheWholeRun) {
  // The 枚数 cells are A 3, B empty, C full-width 12, D 1 and E 7.
  const ProductTable table = testing::TableFrom("名前,売価,枚数\nA,100,3\nB,200,\nC,300,１２\nD,400,1\nE,500,7\n");
  auto templates = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価}"}, table.columns, nullptr);
  ASSERT_TRUE(templates);
  const std::vector<int> rows = {4, 0, 1, 2, 3};
  struct Case {
    BatchLayout layout;
    int firstTag;
    Copies copies;
  };
  // Copies{1, 2} takes each row's count from the 枚数 column, as the copies test shows; Copies{3}
  // prints every row three times.
  for (const Case& c : {Case{BatchLayout::TenUp, 0, {}}, Case{BatchLayout::TenUp, 7, {}},
                        Case{BatchLayout::TenUp, 9, Copies{1, 2}}, Case{BatchLayout::TenUp, 0, Copies{3}},
                        Case{BatchLayout::OnePerPage, 4, Copies{1, 2}}}) {
    const Batch batch{source_, table, *templates, rows, c.layout, c.firstTag, c.copies};
    std::vector<TagSheet> run;
    FillBatchPages(batch, measure_, [&](const TagSheet& sheet, int) { return run.push_back(sheet), true; }, nullptr);
    const BatchPages pages(batch);
    ASSERT_EQ(pages.PageCount(), static_cast<int>(run.size()));
    EXPECT_EQ(pages.PageCount(), BatchPageCount(batch));
    // Pages are built from last to first, so no page relies on an earlier page having been built.
    for (int page = pages.PageCount() - 1; page >= 0; --page) {
      const auto alone = pages.Page(page, measure_, nullptr);
      ASSERT_TRUE(alone);
      for (int tag = 0; tag < kTagCount; ++tag) {
        EXPECT_EQ(alone->tags[tag].texts, run[page].tags[tag].texts) << page << " " << tag << " " << c.firstTag;
        EXPECT_EQ(alone->tags[tag].lefts, run[page].tags[tag].lefts) << page << " " << tag;
      }
    }
    QString problem;
    // One past the last page fails and sets a problem.
    EXPECT_FALSE(pages.Page(pages.PageCount(), measure_, &problem));
    EXPECT_FALSE(problem.isEmpty());
  }

  // A row that does not fill spoils only its own page, and says why.
  const ProductTable bad = testing::TableFrom("名前,売価\nA,100\nB,時価\nC,300\n");
  auto priced = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価:税込10}"}, bad.columns, nullptr);
  ASSERT_TRUE(priced);
  const std::vector<int> all = {0, 1, 2};
  const BatchPages onePerPage(Batch{source_, bad, *priced, all, BatchLayout::OnePerPage});
  QString problem;
  EXPECT_TRUE(onePerPage.Page(2, measure_, &problem));
  EXPECT_FALSE(onePerPage.Page(1, measure_, &problem));
  EXPECT_EQ(problem, QStringLiteral("3行目「売価」の「時価」：金額として読めません。"));
}

TEST_F(BatchFillTest, CopiesComeFromANumberOrAColumn) {
  const ProductTable table = testing::TableFrom("名前,売価,枚数\nA,100,3\nB,200,\nC,300,１２\nD,400,0\nE,500,x\n");
  auto templates = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価}"}, table.columns, nullptr);
  ASSERT_TRUE(templates);
  const std::vector<int> good = {0, 1, 2};
  const auto names = [&](const Batch& batch) {
    QStringList all;
    FillBatchPages(
        batch, measure_,
        [&](const TagSheet& sheet, int) {
          for (const Tag& tag : sheet.tags) all.append(tag.text(FieldKind::ProductName));
          return true;
        },
        nullptr);
    while (!all.isEmpty() && all.last().isEmpty()) all.removeLast();
    return all;
  };
  const Batch fromColumn{source_, table, *templates, good, BatchLayout::TenUp, 0, Copies{1, 2}};
  // 3 for A, plus 1 for B's empty cell, plus 12 for C's full-width 12 makes 16 tags.
  EXPECT_EQ(BatchTagCount(fromColumn), 16);
  EXPECT_EQ(names(fromColumn), QStringList({"A", "A", "A", "B", "C", "C", "C", "C", "C", "C", "C", "C", "C", "C",
                                            "C", "C"}));
  const Batch twice{source_, table, *templates, good, BatchLayout::OnePerPage, 0, Copies{2}};
  EXPECT_EQ(BatchPageCount(twice), 6);
  // Joining with ten bars and splitting on one puts nine empty strings after each name: the empty
  // tags 1 to 9 of its page. names() trims the last page's empty tags.
  EXPECT_EQ(names(twice), QStringList({"A", "A", "B", "B", "C", "C"}).join(u"||||||||||").split(u'|'));

  const std::vector<int> all = {0, 1, 2, 3, 4};
  const BatchCheck check = CheckBatchRows(Batch{source_, table, *templates, all, BatchLayout::TenUp, 0, Copies{1, 2}});
  EXPECT_EQ(check.leftOut, (std::vector<int>{5, 6}));
  ASSERT_EQ(check.issues.size(), 2u);
  EXPECT_EQ(IssueText(check.issues[1]), QStringLiteral("6行目「枚数」の「x」：枚数として読めません（1から100の数）。"));

  struct Case {
    const char* cell;
    std::optional<int> copies;
  };
  // An empty cell means 1. Spaces are trimmed and full-width digits read. Values over 100, 0,
  // negatives, fractions, kanji numerals and a number too large for int are refused.
  for (const Case& c : {Case{"", 1}, Case{" 5 ", 5}, Case{"１００", 100}, Case{"101", std::nullopt},
                        Case{"0", std::nullopt}, Case{"-1", std::nullopt}, Case{"2.5", std::nullopt},
                        Case{"二", std::nullopt}, Case{"99999999999", std::nullopt}}) {
    EXPECT_EQ(ReadCopies(QString::fromUtf8(c.cell)), c.copies) << c.cell;
  }
}

}  // namespace
}  // namespace ostrel
