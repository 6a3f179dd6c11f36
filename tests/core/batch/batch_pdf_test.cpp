#include "batch/batch_output.h"

#include "batch_testing.h"
#include "editing/screen_text_measure.h"
#include "printing/paged_print_surface.h"
#include "support/pdf_testing.h"

#include <QProcess>
#include <QRegularExpression>

namespace ostrel {
namespace {

using testing::A4Only;
using testing::kPointsPerMm;
using testing::RunTool;
using testing::Word;
using testing::WordsOf;

class BatchPdfTest : public testing::BatchTest {
 protected:
  BatchResult Write(const BatchPrintJob& job, const BatchProgress& progress = {}) {
    const std::vector<int> rows = AllRows();
    auto surface = PagedPrintSurface::ForPdfFile(pdf_, A4Only);
    return PrintBatch(Batch{source_, table_, templates_, rows, BatchLayout::TenUp}, job, screen_, *surface, progress);
  }

  ScreenTextMeasure screen_;
  testing::TempFolder folder_;
  QString pdf_ = folder_.Path(QStringLiteral("batch.pdf"));
};

// Every product name, bottom line and price stays in its space on paper, however long, in the
// real fonts.
TEST_F(BatchPdfTest, CondensedLongTextsStayInsideTheirSpaces) {
  QByteArray table = "名前,説明,売価\n";
  for (int i = 0; i < 12; ++i) {
    const QByteArray name = "国産有機栽培" + QByteArray("とても長い名前").repeated(i % 4) + QByteArray::number(i);
    table += name + "," + QByteArray("Lorem-ipsum-").repeated(i % 3 * 4) + "x," + QByteArray::number(i * 10000) + "\n";
  }
  table_ = testing::TableFrom(table);
  QString problem;
  templates_ = *ParseFieldTemplates({"", "{名前}", "{説明}", "", "{説明}", "{売価:税込10,桁区切り}円"}, table_.columns,
                                    &problem);
  const auto texts = [&](const BatchPrintJob& job) {
    EXPECT_EQ(Write(job).outcome, BatchOutcome::Done);
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf_}).contains(QRegularExpression(QStringLiteral("Pages: +2\n"))));
    return WordsOf(pdf_);
  };
  const auto outside = [](const std::vector<Word>& words) {
    QStringList past;
    for (const Word& word : words) {
      if (word.page != 0 && word.page != 1) continue;
      // Tags lie in two columns from the page's corner; a word belongs to the column it starts
      // in (a condensed text starts right at the second column's edge).
      const double tagLeft = word.left < kTagWidthMm - 1 ? 0 : kTagWidthMm;
      if (word.left < tagLeft - 0.2 || word.right > tagLeft + kTagInnerWidthMm + 0.2) past << word.text;
    }
    return past;
  };

  const std::vector<Word> words = texts(BatchPrintJob{});
  EXPECT_EQ(outside(words), QStringList());
  // The longest name was too long for its tag: fitted, it spans the tag's inner width.
  const auto longest = std::find_if(words.begin(), words.end(), [](const Word& w) {
    return w.text == QStringLiteral("国産有機栽培") + QStringLiteral("とても長い名前").repeated(3) + u'7';
  });
  ASSERT_NE(longest, words.end());
  EXPECT_NEAR(longest->right - longest->left, kTagInnerWidthMm, 1.0);
  // The longest names are still all there, on their pages.
  const auto found = [&](int row, int page) {
    const QString name = QStringLiteral("国産有機栽培") + QStringLiteral("とても長い名前").repeated(row % 4) +
                         QString::number(row);
    return std::any_of(words.begin(), words.end(), [&](const Word& w) { return w.text == name && w.page == page; });
  };
  EXPECT_TRUE(found(7, 0));
  EXPECT_TRUE(found(11, 1));
}

// On an enlarged POP the price is placed after the bottom line: fitted, a long bottom line keeps
// the price on the page too.
TEST_F(BatchPdfTest, ACondensedPopKeepsItsPriceOnThePage) {
  table_ = testing::TableFrom("下段,売価\n" + QByteArray("国産有機栽培の特選品").repeated(3) + ",1980\n");
  QString problem;
  templates_ = *ParseFieldTemplates({"", "", "", "", "{下段}", "{売価:桁区切り}"}, table_.columns, &problem);
  ASSERT_EQ(Write(BatchPrintJob{PrintKind::PopA4, 0, {}}).outcome, BatchOutcome::Done);
  const std::vector<Word> words = WordsOf(pdf_);
  const auto price = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "1,980"; });
  ASSERT_NE(price, words.end()) << "the price is not whole on the page";
  EXPECT_LE(price->right, 2.3 * kTagInnerWidthMm + 0.2);
  for (const Word& word : words) EXPECT_LE(word.right, 210) << word.text.toStdString();
}

TEST_F(BatchPdfTest, ACancelledRunWritesNoFile) {
  EXPECT_EQ(Write(BatchPrintJob{}, [](int done, int) { return done < 2; }).outcome, BatchOutcome::Cancelled);
  EXPECT_FALSE(QFile::exists(pdf_));
  EXPECT_EQ(Write(BatchPrintJob{}).outcome, BatchOutcome::Done);
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf_}).contains(QRegularExpression(QStringLiteral("Pages: +3\n"))));

  // A run cancelled over an existing PDF leaves it byte for byte.
  QFile file(pdf_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  EXPECT_EQ(Write(BatchPrintJob{}, [](int done, int) { return done < 2; }).outcome, BatchOutcome::Cancelled);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

}  // namespace
}  // namespace ostrel
