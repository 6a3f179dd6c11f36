#include "batch/batch_output.h"
#include "printing/image_print_surface.h"
#include "printing/page_source.h"

#include "batch_testing.h"
#include "editing/centring.h"
#include "editing/screen_text_measure.h"
#include "printing/paged_print_surface.h"
#include "printing/pdf_paper.h"
#include "support/pdf_testing.h"

#include <QDir>
#include <QImage>

namespace ostrel {
namespace {

using testing::RunTool;

constexpr int kDpi = 96;

PrintPaper PdfPaper(PaperCode code) { return PdfPageSize(code); }

// The pixels of `a` with no pixel of nearly its colour at or right beside the same place in `b`:
// text edges that poppler and Qt smooth a little differently count only where they are more than
// a pixel apart. Every pixel counts when the sizes differ by more than a pixel.
int PixelsApart(const QImage& a, const QImage& b) {
  if (std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1) return a.width() * a.height();
  const int width = std::min(a.width(), b.width());
  const int height = std::min(a.height(), b.height());
  const auto near = [](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) <= 128 && std::abs(qGreen(p) - qGreen(q)) <= 128 &&
           std::abs(qBlue(p) - qBlue(q)) <= 128;
  };
  int apart = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = a.pixel(x, y);
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int bx = x + dx;
          const int by = y + dy;
          found = bx >= 0 && by >= 0 && bx < width && by < height && near(pixel, b.pixel(bx, by));
        }
      }
      apart += !found;
    }
  }
  return apart;
}

int PixelsApartEitherWay(const QImage& a, const QImage& b) {
  return std::max(PixelsApart(a, b), PixelsApart(b, a));
}

class PageImageTest : public testing::BatchTest {
 protected:
  PageImageTest() {
    sheet_ = source_;
    for (FieldKind kind : kAllFieldKinds) sheet_.style(kind) = DefaultStyle(kind);
    sheet_.style(FieldKind::ProductName).foreColor = 0x0000C0;  // red
    sheet_.style(FieldKind::Price).bold = true;
    QImage picture(360, 36, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x)
      for (int y = 0; y < picture.height(); ++y) picture.setPixel(x, y, qRgb(x * 255 / 360, 80, 255 - y * 7));
    sheet_.SetHeaderPicture(QStringLiteral("帯.bmp"), picture);
    sheet_.backgroundColor = 0xE0FFFF;
    for (int tag = 0; tag < kTagCount; ++tag) {
      Tag& each = sheet_.tags[tag];
      each.text(FieldKind::TopLine) = QStringLiteral("本日の特売");
      each.text(FieldKind::ProductName) = tag == 0 ? QStringLiteral("北海道産とれたて特選男爵いも（メークイン混合）ご家庭用お徳用大袋")
                                                   : QStringLiteral("トマト%1").arg(tag);
      each.text(FieldKind::DetailLine1) = QStringLiteral("熊本県産 1袋");
      each.text(FieldKind::BottomLine) = QStringLiteral("税込");
      each.text(FieldKind::Price) = QStringLiteral("1,078円");
      CenterTagFields(sheet_, tag, screen_);
    }
    sheet_.currentTag = 0;
  }

  // The page of the source as poppler draws the PDF of the same print.
  QImage PdfPage(const PageSource& source, int page) {
    auto pdf = PagedPrintSurface::ForPdfFile(folder_.Path(QStringLiteral("print.pdf")), PdfPaper);
    for (int each = 0; each < source.PageCount(); ++each) {
      if (each > 0) pdf->NewPage();
      EXPECT_TRUE(source.DrawPage(each, *pdf, nullptr));
    }
    EXPECT_TRUE(pdf->EndDocument()) << pdf->error().toStdString();
    const QString prefix = folder_.Path(QStringLiteral("page"));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QString::number(page + 1), QStringLiteral("-l"),
                                         QString::number(page + 1), QStringLiteral("-singlefile"),
                                         folder_.Path(QStringLiteral("print.pdf")), prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  }

  ScreenTextMeasure screen_;
  testing::TempFolder folder_;
  TagSheet sheet_;
  const PrintOptions options_{{7, 11}, true, 0xE0FFFF};
};

// Exactly what prints: the same layouts through the same surface, on the paper with its margins.
TEST_F(PageImageTest, ThePreviewIsThePrintedPage) {
  // At most this many pixels of a whole page may disagree, all along the edges of letters.
  constexpr int kFewPixels = 20;
  for (const PrintKind kind : {PrintKind::Sheet, PrintKind::PopA5, PrintKind::PopA4, PrintKind::Card}) {
    const PrintOptions options = kind == PrintKind::PopA5 || kind == PrintKind::PopA4 ? PrintOptions{} : options_;
    const LayoutPageSource source(kind, sheet_, 0, kPdfCardPaper, options, screen_);
    QString problem;
    const QImage preview = PageImage(source, 0, kDpi, PdfPaper, &problem);
    ASSERT_FALSE(preview.isNull()) << problem.toStdString();
    const QImage printed = PdfPage(source, 0);
    ASSERT_FALSE(printed.isNull());
    EXPECT_LE(PixelsApartEitherWay(preview, printed), kFewPixels) << static_cast<int>(kind);
  }

  const std::vector<int> rows = AllRows();
  const BatchPageSource batch(Batch{sheet_, table_, templates_, {}, BatchLayout::TenUp}, rows,
                              BatchPrintJob{PrintKind::Sheet, kPdfCardPaper, options_}, screen_);
  ASSERT_EQ(batch.PageCount(), 3);
  for (int page = 0; page < 3; ++page) {
    const QImage preview = PageImage(batch, page, kDpi, PdfPaper, nullptr);
    EXPECT_LE(PixelsApartEitherWay(preview, PdfPage(batch, page)), kFewPixels) << page;
  }

  // The comparison sees margins: a page drawn without them is far from the printed one.
  const LayoutPageSource withMargins(PrintKind::Sheet, sheet_, 0, kPdfCardPaper, options_, screen_);
  const LayoutPageSource without(PrintKind::Sheet, sheet_, 0, kPdfCardPaper, PrintOptions{{}, true, 0xE0FFFF}, screen_);
  EXPECT_GT(PixelsApartEitherWay(PageImage(without, 0, kDpi, PdfPaper, nullptr), PdfPage(withMargins, 0)),
            50 * kFewPixels);
}

// The printer's unprintable strips move the page's drawing as they move it on paper.
TEST_F(PageImageTest, APrinterPaperKeepsItsUnprintableStrips) {
  PrintPaper strips(QPageSize(QPageSize::A4));
  strips.uprightMargins = QMarginsF(10, 20, 0, 0);
  const LayoutPageSource source(PrintKind::Sheet, sheet_, 0, kPdfCardPaper, PrintOptions{{}, true, 0xFFFFFF}, screen_);
  const QImage page = PageImage(source, 0, kDpi, [&](PaperCode) { return strips; }, nullptr);
  ASSERT_EQ(page.size(), QSize(794, 1123));
  // The frame of tag 0 starts 10 mm across and 20.1 mm down: nothing is drawn above or left of it.
  const QPoint corner(qRound(10 * kDpi / 25.4), qRound(20.1 * kDpi / 25.4));
  for (int x = 0; x < corner.x() - 2; ++x) EXPECT_EQ(page.pixel(x, corner.y() + 20), qRgb(255, 255, 255)) << x;
  EXPECT_NE(page.pixel(corner.x(), corner.y() + 20), qRgb(255, 255, 255));
}

// A name far longer than its tag is fitted into it on paper: it does not print over the next
// tag's name or off the paper.
TEST_F(PageImageTest, ALongNameStaysInsideItsTagOnPaper) {
  const QString name = sheet_.tags[0].text(FieldKind::ProductName);
  ASSERT_EQ(name.size(), 32);
  sheet_.tags[0].text(FieldKind::ProductName) = name + QStringLiteral("（国産・無農薬・減農薬品）");
  CenterTagFields(sheet_, 0, screen_);
  ASSERT_EQ(sheet_.tags[0].text(FieldKind::ProductName).size(), 45);
  const QString pdf = folder_.Path(QStringLiteral("sheet.pdf"));
  auto surface = PagedPrintSurface::ForPdfFile(pdf, PdfPaper);
  ASSERT_TRUE(PrintSheet(sheet_, PrintOptions{}, *surface));
  // The names' row: 19.05 mm into the first row of tags.
  QString inTagZero;
  bool tagOneIntact = false;
  for (const testing::Word& word : testing::WordsOf(pdf)) {
    const double middle = (word.top + word.bottom) / 2;
    if (word.page != 0 || middle < 19 || middle > 29) continue;
    if (word.text == QStringLiteral("トマト1")) {
      tagOneIntact = word.left >= kTagWidthMm;
      continue;
    }
    EXPECT_GE(word.left, -0.2) << word.text.toStdString();
    EXPECT_LE(word.right, kTagWidthMm) << word.text.toStdString();
    inTagZero += word.text;
  }
  EXPECT_EQ(inTagZero, sheet_.tags[0].text(FieldKind::ProductName));
  EXPECT_TRUE(tagOneIntact);
}

// The paper's size from the page's setup alone, as the drawn page has it.
TEST_F(PageImageTest, ThePapersSizeComesFromThePagesSetup) {
  for (const PrintKind kind : {PrintKind::Sheet, PrintKind::PopA4, PrintKind::Card}) {
    const LayoutPageSource source(kind, sheet_, 0, kPdfCardPaper, options_, screen_);
    const QSizeF size = PaperSizeMm(source, 0, PdfPaper);
    const QImage drawn = PageImage(source, 0, kDpi, PdfPaper, nullptr);
    EXPECT_NEAR(size.width() * kDpi / 25.4, drawn.width(), 1) << static_cast<int>(kind);
    EXPECT_NEAR(size.height() * kDpi / 25.4, drawn.height(), 1) << static_cast<int>(kind);
  }
  const LayoutPageSource card(PrintKind::Card, sheet_, 0, kPdfCardPaper, options_, screen_);
  EXPECT_EQ(PaperSizeMm(card, 0, PdfPaper).toSize(), QSize(91, 55));
  EXPECT_TRUE(PaperSizeMm(card, 1, PdfPaper).isEmpty());
}

TEST_F(PageImageTest, APageThatCannotBeDrawnSaysWhy) {
  const LayoutPageSource source(PrintKind::Sheet, sheet_, 0, kPdfCardPaper, options_, screen_);
  QString problem;
  EXPECT_TRUE(PageImage(source, 1, kDpi, PdfPaper, &problem).isNull());
  EXPECT_EQ(problem, QStringLiteral("2ページ目はありません。"));
  // A paper the printer does not have.
  EXPECT_TRUE(PageImage(source, 0, kDpi, [](PaperCode) { return PrintPaper(); }, &problem).isNull());
  EXPECT_EQ(problem, QStringLiteral("プリンタがこの用紙に対応していません"));
}

}  // namespace
}  // namespace ostrel
