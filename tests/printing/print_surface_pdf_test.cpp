/*
 * Checks the PDF output of QPrinterPrintSurface by drawing on an A4 page and reading the file back
 * with poppler's tools: pdffonts for the embedded font, pdftotext -bbox for word boxes, and
 * pdftoppm for pixel colours. The pages are rendered at 72 dpi, so one pixel is one point and a
 * spot in millimetres becomes a pixel through kPointsPerMm. The last test builds its own surface
 * so that it can give a paper code the lookup cannot resolve.
 */
#include "printing/qprinter_print_surface.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// 72 points to the inch over 25.4 mm is about 2.835, so 20 mm is about 56.7 points.
constexpr double kPointsPerMm = 72 / 25.4;

// Blocks until the tool exits and returns only its standard output, which is empty if the tool
// could not be started.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// This is the paper lookup given to the surface: only kPaperA4 resolves, and any other code gives
// an invalid QPageSize, which the unknown-paper test depends on.
QPageSize A4Only(PaperCode code) { return code == kPaperA4 ? QPageSize(QPageSize::A4) : QPageSize(); }

class PdfSurfaceTest : public ::testing::Test {
 protected:
  // Sets A4, portrait and millimetres before `layout` runs, so the layout draws in millimetres; it
  // returns the path even when EndDocument fails, after recording that failure.
  QString Draw(const std::function<void(PrintSurface&)>& layout) {
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    auto surface = QPrinterPrintSurface::ForPdfFile(path, A4Only);
    surface->SetPaper(kPaperA4);
    surface->SetOrientation(Orientation::Portrait);
    surface->SetUnitsMillimetres();
    layout(*surface);
    EXPECT_TRUE(surface->EndDocument()) << surface->error().toStdString();
    return path;
  }

  QTemporaryDir folder;
};

TEST_F(PdfSurfaceTest, TextCellStartsAtTheCurrentPositionInTheNamedFontAtItsPointSize) {
  const QString pdf = Draw([](PrintSurface& surface) {
    EXPECT_NEAR(surface.PageWidth(), 210, 0.01);
    EXPECT_NEAR(surface.PageHeight(), 297, 0.01);
    surface.SetFont(QStringLiteral("ＭＳ Ｐゴシック"), 40, false, false, false);
    surface.MoveTo(20, 30);
    surface.DrawText(QStringLiteral("価格"));
  });

  EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("IPAPGothic")));
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const auto word = QRegularExpression(
                        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">価格"))
                        .match(boxes);
  ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
  // pdftotext gives boxes in points from the page's top left, so MoveTo(20, 30) should give xMin ≈
  // 56.7 and yMin ≈ 85.0; the 1.5-point slack allows for the glyph's side bearing.
  EXPECT_NEAR(word.captured(1).toDouble(), 20 * kPointsPerMm, 1.5);
  EXPECT_NEAR(word.captured(2).toDouble(), 30 * kPointsPerMm, 1.5);
  // Two full-width characters of a 40-point font are 80 points wide.
  EXPECT_NEAR(word.captured(3).toDouble() - word.captured(1).toDouble(), 80, 2);
}

TEST_F(PdfSurfaceTest, FilledBoxAndOpaqueTextGroundLandWhereAsked) {
  const QString pdf = Draw([](PrintSurface& surface) {
    // The colour is one integer: 255 comes out red and 0xFF0000 blue in the pixels checked below,
    // so the low byte is red.
    surface.FillBox(100, 100, 150, 120, 255);  // red
    surface.SetFont(QStringLiteral("ＭＳ Ｐゴシック"), 30, false, false, false);
    surface.MoveTo(105, 105);
    surface.DrawText(QStringLiteral("  "));  // opaque white ground over the red
    surface.DrawLine(10, 200, 190, 200, 0xFF0000);  // blue
  });

  const QString base = folder.filePath(QStringLiteral("page"));
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), pdf, base});
  const QImage page(base + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  // Turns millimetres into a pixel at 72 dpi; for example, (145, 117) becomes pixel (411, 332).
  const auto at = [&](double xMm, double yMm) {
    return page.pixelColor(qRound(xMm * kPointsPerMm), qRound(yMm * kPointsPerMm));
  };
  // This spot lies inside the 100–150 × 100–120 box, away from the text ground, so it keeps the
  // fill.
  EXPECT_EQ(at(145, 117), QColor(255, 0, 0));
  // This spot lies just right of and below the pen's start, inside the two-space ground, so white
  // means the ground covered the red.
  EXPECT_EQ(at(107, 108), QColor(255, 255, 255));
  EXPECT_EQ(at(95, 110), QColor(255, 255, 255));
  // The hairline may fall across two pixel rows.
  const bool lineDrawn = std::max(at(100, 199.8).blue() - at(100, 199.8).red(),
                                  at(100, 200.2).blue() - at(100, 200.2).red()) > 100;
  EXPECT_TRUE(lineDrawn);
}

TEST_F(PdfSurfaceTest, TransparentTextLeavesTheGroundVisible) {
  const QString pdf = Draw([](PrintSurface& surface) {
    surface.FillBox(100, 100, 150, 120, 255);
    surface.SetTransparentText();
    surface.SetFont(QStringLiteral("ＭＳ Ｐゴシック"), 30, false, false, false);
    surface.MoveTo(105, 105);
    surface.DrawText(QStringLiteral("  "));
  });
  const QString base = folder.filePath(QStringLiteral("page"));
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), pdf, base});
  const QImage page(base + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  // This is the same spot that is white in the opaque test; red here shows that SetTransparentText
  // stops the ground from being painted.
  EXPECT_EQ(page.pixelColor(qRound(107 * kPointsPerMm), qRound(108 * kPointsPerMm)), QColor(255, 0, 0));
}

TEST_F(PdfSurfaceTest, UnknownPaperIsReportedAndNothingIsWritten) {
  const QString path = folder.filePath(QStringLiteral("none.pdf"));
  auto surface = QPrinterPrintSurface::ForPdfFile(path, A4Only);
  // A4Only cannot resolve 300, so the page has no size.
  surface->SetPaper(300);
  surface->MoveTo(1, 1);
  surface->DrawText(QStringLiteral("x"));
  EXPECT_FALSE(surface->EndDocument());
  EXPECT_FALSE(surface->error().isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace ostrel
