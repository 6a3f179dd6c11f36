/*
 * Checks that a batch of table rows, filled into tag sheets, is printed, saved as tag files or
 * taken out as one sheet to edit. BatchOutputTest drives PrintBatch against a recording surface
 * and reads back the recorded calls, splitting the drawn product names into pages at each NewPage.
 * BatchSheetsTest drives SaveBatchSheets into a temporary folder, reads the files back through
 * ReadSheetFileBytes and answers overwrite questions through a scripted prompter. Both start from
 * the fixture's 25 products, so ten-up sheets give pages of ten, ten and five.
 */
#include "batch/batch_output.h"
#include "document/file_panel.h"

#include "batch_testing.h"
#include "document/tag_file.h"
#include "pictures/header_library.h"
#include "support/recording_print_surface.h"
#include "support/scripted_prompter.h"

#include <QRegularExpression>

namespace ostrel {
namespace {

using testing::PrintCall;
using testing::RecordingPrintSurface;

class BatchOutputTest : public testing::BatchTest {
 protected:
  // The batch of the chosen rows printed in the kind's layout on the recording surface, with
  // every progress report.
  BatchResult Print(std::span<const int> rows, PrintKind kind, const BatchProgress& progress = {}) {
    // Always uses the ten-up layout with the fixture's source, table and templates; 257 goes
    // through as the job's paper number, which the card check expects to see as the first recorded
    // call, SetPaper(257).
    return PrintBatch(Batch{source_, table_, templates_, rows, BatchLayout::TenUp}, BatchPrintJob{kind, 257, {}},
                      measure_, surface_, progress);
  }

  // The product names drawn, page by page.
  std::vector<QStringList> NamesByPage() const {
    // Starts with one empty page so names drawn before any NewPage land in the first; each NewPage
    // opens the next. Only texts starting with the product prefix are kept, so the sheet's other
    // texts, such as prices and top lines, do not mix in.
    std::vector<QStringList> pages(1);
    for (const PrintCall& call : surface_.calls) {
      if (call.operation == QStringLiteral("NewPage")) pages.emplace_back();
      if (call.operation == QStringLiteral("DrawText") && call.text.startsWith(QStringLiteral("商品")))
        pages.back() << call.text;
    }
    return pages;
  }

  int Count(const QString& operation) const { return static_cast<int>(surface_.CallsNamed(operation).size()); }

  // Keeps every call across Print runs within one test, so a test that prints twice must clear
  // calls in between.
  RecordingPrintSurface surface_;
};

TEST_F(BatchOutputTest, TwentyFiveProductsPrintAsOneDocumentOfThreeSheets) {
  std::vector<std::pair<int, int>> reports;
  // Records each (done, total) pair and returns true to carry on; total is the page count, 3 for
  // 25 rows at ten a page.
  const BatchResult result = Print(AllRows(), PrintKind::Sheet, [&](int done, int total) {
    reports.emplace_back(done, total);
    return true;
  });
  EXPECT_EQ(result.outcome, BatchOutcome::Done) << result.problem.toStdString();
  const std::vector<QStringList> pages = NamesByPage();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].first(), QStringLiteral("商品0"));
  EXPECT_EQ(pages[0].last(), QStringLiteral("商品9"));
  EXPECT_EQ(pages[1].first(), QStringLiteral("商品10"));
  // The third page holds only the last five rows: 25 rows minus the 20 on the first two pages.
  EXPECT_EQ(pages[2], QStringList({"商品20", "商品21", "商品22", "商品23", "商品24"}));
  EXPECT_EQ(Count(QStringLiteral("EndDocument")), 1);
  // The document is ended once, as the very last call, and never aborted.
  EXPECT_EQ(surface_.calls.back().operation, QStringLiteral("EndDocument"));
  EXPECT_EQ(Count(QStringLiteral("AbortDocument")), 0);
  // Progress is reported once with 0 done before the first page and again after each page, so 3
  // pages give 4 reports.
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  // Texts are drawn as the window prints them unless condensing is asked for.
  EXPECT_EQ(Count(QStringLiteral("SetTextStretch")), 0);
}

TEST_F(BatchOutputTest, PopsAndCardsTakeOneProductAPage) {
  const std::vector<int> rows = {3, 24};
  // Each of these kinds puts one product on a page, whatever the ten-up batch layout, so rows 3
  // and 24 give two pages.
  for (const PrintKind kind : {PrintKind::PopA5, PrintKind::PopA4, PrintKind::Card}) {
    // The surface is shared across iterations; clearing it keeps each kind's pages apart.
    surface_.calls.clear();
    EXPECT_EQ(Print(rows, kind).outcome, BatchOutcome::Done);
    EXPECT_EQ(NamesByPage(), (std::vector<QStringList>{{"商品3"}, {"商品24"}})) << static_cast<int>(kind);
    if (kind == PrintKind::Card) {
      EXPECT_EQ(surface_.calls.front().ToString(), QStringLiteral("SetPaper(257)"));
    }
  }
}

TEST_F(BatchOutputTest, ACancelledOrFailedRunIsAbandonedWhole) {
  // Cancelled before the second page.
  BatchResult result = Print(AllRows(), PrintKind::Sheet, [](int done, int) { return done < 1; });
  EXPECT_EQ(result.outcome, BatchOutcome::Cancelled);
  EXPECT_EQ(Count(QStringLiteral("EndDocument")), 0);
  // A cancelled run abandons the document: AbortDocument is the last call instead of EndDocument.
  EXPECT_EQ(surface_.calls.back().operation, QStringLiteral("AbortDocument"));

  // A printer that fails the document: its reason is the problem.
  surface_.calls.clear();
  // Makes the surface fail EndDocument; the run is then Refused, and the problem is the surface's
  // own message.
  surface_.endFails = true;
  result = Print(AllRows(), PrintKind::Sheet);
  EXPECT_EQ(result.outcome, BatchOutcome::Refused);
  EXPECT_EQ(result.problem, QStringLiteral("refused by the test"));
}

TEST_F(BatchOutputTest, ARowThatDoesNotFillPrintsNothing) {
  // Row 乙 has text instead of a number in its price cell, so the price template cannot be filled
  // for that row.
  const ProductTable table = testing::TableFrom("名前,売価\n甲,100\n乙,時価\n");
  QString problem;
  const auto templates = ParseFieldTemplates({"", "{名前}", "", "", "", "{売価:税込8}"}, table.columns, &problem);
  ASSERT_TRUE(templates) << problem.toStdString();
  const std::vector<int> rows = {0, 1};
  const BatchResult result =
      PrintBatch(Batch{source_, table, *templates, rows, BatchLayout::TenUp}, BatchPrintJob{}, measure_, surface_);
  EXPECT_EQ(result.outcome, BatchOutcome::Refused);
  EXPECT_TRUE(result.problem.contains(QStringLiteral("3行目"))) << result.problem.toStdString();
  // Although row 0 fills, nothing is drawn and the document is not ended once any row fails.
  EXPECT_EQ(Count(QStringLiteral("DrawText")), 0);
  EXPECT_EQ(Count(QStringLiteral("EndDocument")), 0);
}

TEST_F(BatchOutputTest, LongTextsAreCondensedThenMadeSmaller) {
  // One ten-character name repeated six times gives 60 characters, far wider than a tag.
  table_ = testing::TableFrom("名前,売価\n" + QByteArray("とても長い名前の商品").repeated(6) + ",100\n");
  QString problem;
  templates_ = *ParseFieldTemplates({"", "{名前}", "", "", "", ""}, table_.columns, &problem);
  const std::vector<int> rows = {0};
  ASSERT_EQ(PrintBatch(Batch{source_, table_, templates_, rows, BatchLayout::TenUp}, BatchPrintJob{}, measure_,
                       surface_)
                .outcome,
            BatchOutcome::Done);
  // 60 characters of 10 points, an em each on the recording surface, are 212 mm: the inner
  // width is less than 60 % of that, so condensed to 60 % and made smaller, and drawn from the
  // tag's left edge.
  const auto stretches = surface_.CallsNamed(QStringLiteral("SetTextStretch"));
  // Exactly one stretch is set, at 0.6, because even the condensed text would not fit.
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_DOUBLE_EQ(stretches[0].numbers[0], 0.6);
  const QStringList lines = surface_.Lines();
  // Finds the drawn long name among the recorded lines; the MoveTo that places it is two calls
  // earlier.
  const int drawn = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("DrawText\\(\"とても.*"))));
  ASSERT_GT(drawn, 3);
  // Natural width of the text: 60 characters of 10 points is 600 points, at 25.4 / 72 mm a point
  // about 211.7 mm.
  const double width = 60 * 10 * 25.4 / 72;
  EXPECT_EQ(surface_.calls[drawn - 2].operation, QStringLiteral("MoveTo"));
  EXPECT_DOUBLE_EQ(surface_.calls[drawn - 2].numbers[0], 0);  // no margin: tag 0's left edge
  const auto fonts = surface_.CallsNamed(QStringLiteral("SetFont"));
  const bool smaller = std::any_of(fonts.begin(), fonts.end(), [&](const PrintCall& call) {
    // Expected font size: 10 points scaled by the inner width over the natural width, then divided
    // by 0.6, since the stretch already narrows the text by that much.
    return std::abs(call.numbers[0] - 10 * (kTagInnerWidthMm / width) / 0.6) < 1e-9;
  });
  EXPECT_TRUE(smaller) << lines.join(u'\n').toStdString();
}

class BatchSheetsTest : public testing::BatchTest {
 protected:
  // Saves the ten-up pages of rows_ into the temporary folder under baseName, using the fixture's
  // header library and scripted prompter.
  SavedSheets Save(const QString& baseName) {
    return SaveBatchSheets(Batch{source_, table_, templates_, rows_, BatchLayout::TenUp}, measure_, folder_.Path(),
                           baseName, library_, prompter_);
  }

  // Gives nullopt when the file cannot be opened, so a test can check both presence and contents.
  std::optional<SheetFileContents> Read(const QString& name) const {
    QFile file(folder_.Path(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ReadSheetFileBytes(file.readAll());
  }

  std::vector<int> rows_ = AllRows();
  testing::TempFolder folder_;
  // Declared after folder_, and members are initialised in declaration order, so the folder exists
  // before its pictures subfolder is made.
  HeaderLibrary library_{folder_.MakeFolder(QStringLiteral("pictures"))};
  testing::ScriptedPrompter prompter_;
};

TEST_F(BatchSheetsTest, EachPageIsATagFileNamedByTheBaseNameAndItsNumber) {
  // Half-width characters, the space included, come out full width, and pages are numbered from 1:
  // index 11 gives １２.
  EXPECT_EQ(BatchSheetName(QStringLiteral("特売 a"), 11), QStringLiteral("特売　ａ１２"));
  const SavedSheets saved = Save(QStringLiteral("特売"));
  EXPECT_EQ(saved.result.outcome, BatchOutcome::Done) << saved.result.problem.toStdString();
  EXPECT_EQ(saved.saved, 3);
  const auto third = Read(QStringLiteral("特売３"));
  ASSERT_TRUE(third);
  // The third page holds rows 20 to 24 in tags 0 to 4, so tag 5 onward have an empty name.
  EXPECT_EQ(third->texts[4][FieldIndex(FieldKind::ProductName)], QStringLiteral("商品24"));
  EXPECT_EQ(third->texts[5][FieldIndex(FieldKind::ProductName)], QString());
  EXPECT_TRUE(Read(QStringLiteral("特売１")));
  // 25 rows make only three pages, so there is no fourth file.
  EXPECT_FALSE(QFile::exists(folder_.Path(QStringLiteral("特売４"))));
  // No file was there to replace, so nothing was asked.
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(BatchSheetsTest, FilesOfThoseNamesAreReplacedOnlyAfterOneQuestion) {
  folder_.WriteFile(QStringLiteral("特売２"), "old");
  folder_.WriteFile(QStringLiteral("特売３"), "old");
  // A single No cancels the whole save before any page is written: the question names only the
  // first existing file, 特売２, and 特売１ is not written even though it comes first.
  prompter_.answers = {MessageAnswer::No};
  SavedSheets saved = Save(QStringLiteral("特売"));
  EXPECT_EQ(saved.result.outcome, BatchOutcome::Cancelled);
  EXPECT_EQ(saved.saved, 0);
  EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("特売２ は既に存在します。上書き保存しますか？")});
  EXPECT_FALSE(QFile::exists(folder_.Path(QStringLiteral("特売１"))));

  prompter_.answers = {MessageAnswer::Yes};
  saved = Save(QStringLiteral("特売"));
  EXPECT_EQ(saved.saved, 3);
  // The Yes run adds one question to the one already recorded, so both existing files are replaced
  // after a single question.
  EXPECT_EQ(prompter_.asked.size(), 2u);
  EXPECT_TRUE(Read(QStringLiteral("特売３")));
}

TEST_F(BatchSheetsTest, ABaseNameThatMakesNoFileNameIsRefused) {
  struct Case {
    QString base;
    QString problem;
  };
  // An empty name and a name holding a NUL character both count as no name; 90 characters are
  // refused as too long.
  for (const Case& c : {Case{QString(), QStringLiteral("ファイル名を入力して下さい。")},
                        Case{QStringLiteral("特売") + QChar(0), QStringLiteral("ファイル名を入力して下さい。")},
                        Case{QString(90, u'長'), kFileNameTooLong}}) {
    const SavedSheets saved = Save(c.base);
    EXPECT_EQ(saved.result.outcome, BatchOutcome::Refused) << c.base.toStdString();
    EXPECT_EQ(saved.result.problem, c.problem) << c.base.toStdString();
  }
  // Refused names leave the folder empty.
  EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files).size(), 0);

  // A slash or dots name files in full width, inside the folder, as the file panel names them.
  const QString inside = folder_.MakeFolder(QStringLiteral("inside"));
  for (const QString& base : {QStringLiteral("/"), QStringLiteral("..")}) {
    const SavedSheets saved = SaveBatchSheets(Batch{source_, table_, templates_, rows_, BatchLayout::TenUp}, measure_,
                                              inside, base, library_, prompter_);
    EXPECT_EQ(saved.result.outcome, BatchOutcome::Done) << base.toStdString();
  }
  EXPECT_EQ(QDir(inside).entryList(QDir::Files, QDir::Name),
            QStringList({"．．１", "．．２", "．．３", "／１", "／２", "／３"}));
  // Nothing lands in the parent folder.
  EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files).size(), 0);
}

// Cancelled from its progress before the third page: the two pages saved stay, no later one is
// written, and the run says it was cancelled.
TEST_F(BatchSheetsTest, ARunCancelledPartWayKeepsThePagesSavedBeforeIt) {
  const SavedSheets saved =
      SaveBatchSheets(Batch{source_, table_, templates_, rows_, BatchLayout::TenUp}, measure_, folder_.Path(),
                      QStringLiteral("特売"), library_, prompter_, [](int done, int) { return done < 2; });
  EXPECT_EQ(saved.result.outcome, BatchOutcome::Cancelled);
  // Progress returns false once two pages are done, so 特売１ and 特売２ are written and the third page
  // is not.
  EXPECT_EQ(saved.saved, 2);
  EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files, QDir::Name), QStringList({"特売１", "特売２"}));
  ASSERT_TRUE(Read(QStringLiteral("特売２")));
  EXPECT_EQ(Read(QStringLiteral("特売２"))->texts[0][FieldIndex(FieldKind::ProductName)], QStringLiteral("商品10"));
}

TEST_F(BatchSheetsTest, OnePageCanBeTakenAsASheetToEdit) {
  QString problem;
  // Page index is zero-based: 1 is the second sheet, whose tags 0 to 9 hold rows 10 to 19.
  const auto second = BatchSheet(Batch{source_, table_, templates_, rows_, BatchLayout::TenUp}, measure_, 1, &problem);
  ASSERT_TRUE(second) << problem.toStdString();
  EXPECT_EQ(second->tags[0].text(FieldKind::ProductName), QStringLiteral("商品10"));
  EXPECT_EQ(second->tags[9].text(FieldKind::ProductName), QStringLiteral("商品19"));
  // Index 3 is past the three pages; the problem counts sheets from 1 and so names the fourth.
  EXPECT_FALSE(BatchSheet(Batch{source_, table_, templates_, rows_, BatchLayout::TenUp}, measure_, 3, &problem));
  EXPECT_EQ(problem, QStringLiteral("4枚目のシートはありません。"));
}

}  // namespace
}  // namespace ostrel
