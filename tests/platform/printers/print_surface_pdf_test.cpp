#include "printers/qprinter_print_surface.h"
#include "printing/print_layouts.h"
#include "printing/printer_selection.h"
#include "printing/start_print.h"
#include "support/fake_printer_service.h"
#include "support/pdf_testing.h"
#include "support/fake_text_measure.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"
#include "text/cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace ostrel {
namespace {

using testing::A4Only;
using testing::kPointsPerMm;
using testing::RunTool;

class PdfSurfaceTest : public ::testing::Test {
 protected:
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
  EXPECT_NEAR(word.captured(1).toDouble(), 20 * kPointsPerMm, 1.5);
  EXPECT_NEAR(word.captured(2).toDouble(), 30 * kPointsPerMm, 1.5);
  // Two full-width characters of a 40-point font are 80 points wide.
  EXPECT_NEAR(word.captured(3).toDouble() - word.captured(1).toDouble(), 80, 2);
}

TEST_F(PdfSurfaceTest, FilledBoxAndOpaqueTextGroundLandWhereAsked) {
  const QString pdf = Draw([](PrintSurface& surface) {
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
  const auto at = [&](double xMm, double yMm) {
    return page.pixelColor(qRound(xMm * kPointsPerMm), qRound(yMm * kPointsPerMm));
  };
  EXPECT_EQ(at(145, 117), QColor(255, 0, 0));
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
  EXPECT_EQ(page.pixelColor(qRound(107 * kPointsPerMm), qRound(108 * kPointsPerMm)), QColor(255, 0, 0));
}

// A card whose printer cannot print 3 mm along the upright card's left edge and 2 mm along the
// others: positions count from the printable area's corner of the page as the printer lays it
// on the card, and the page's size is that area's.
TEST_F(PdfSurfaceTest, PositionsCountFromThePrintableCornerOfThePageAsThePrinterLaysIt) {
  struct Case {
    const char* name;
    Orientation orientation;
    bool landscapeClockwise;
    QPointF corner;  // of the printable area on the page, millimetres
    QSizeF area;
  };
  for (const Case& c : {Case{"upright", Orientation::Portrait, false, {3, 2}, {50, 87}},
                        Case{"landscape turned anticlockwise", Orientation::Landscape, false, {2, 3}, {87, 50}},
                        Case{"landscape turned clockwise", Orientation::Landscape, true, {2, 2}, {87, 50}}}) {
    SCOPED_TRACE(c.name);
    PrintPaper card(QPageSize(QSizeF(55, 91), QPageSize::Millimeter));
    card.uprightMargins = QMarginsF(3, 2, 2, 2);
    card.landscapeClockwise = c.landscapeClockwise;
    const QString pdf = folder.filePath(QStringLiteral("card.pdf"));
    auto surface = QPrinterPrintSurface::ForPdfFile(pdf, [&](PaperCode) { return card; });
    surface->SetPaper(300);
    surface->SetOrientation(c.orientation);
    surface->SetUnitsMillimetres();
    EXPECT_NEAR(surface->PageWidth(), c.area.width(), 0.01);
    EXPECT_NEAR(surface->PageHeight(), c.area.height(), 0.01);
    surface->FillBox(0, 0, surface->PageWidth(), surface->PageHeight(), 255);  // red
    ASSERT_TRUE(surface->EndDocument());

    const QString base = folder.filePath(QStringLiteral("card"));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, base});
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Red exactly over the area: 10 pixels to the millimetre, looked at 0.3 mm inside and outside.
    const auto red = [&](double xMm, double yMm) {
      return page.pixelColor(qRound(xMm * 10), qRound(yMm * 10)) == QColor(Qt::red);
    };
    const QRectF area(c.corner, c.area);
    const QPointF middle = area.center();
    EXPECT_TRUE(red(area.left() + 0.3, middle.y()) && red(area.right() - 0.3, middle.y()));
    EXPECT_TRUE(red(middle.x(), area.top() + 0.3) && red(middle.x(), area.bottom() - 0.3));
    EXPECT_FALSE(red(area.left() - 0.3, middle.y()) || red(area.right() + 0.3, middle.y()));
    EXPECT_FALSE(red(middle.x(), area.top() - 0.3) || red(middle.x(), area.bottom() + 0.3));
  }
}

// A price of byte 5C from a tag file prints as ¥ in メイリオ's stand-in, whose own glyph for
// U+005C is a backslash, and the PDF's text, which copying and searching read, says ¥ too.
TEST_F(PdfSurfaceTest, APriceOfByte5CPrintsAsTheYenSign) {
  TagSheet sheet;
  for (FieldKind kind : kAllFieldKinds) sheet.style(kind) = DefaultStyle(kind);
  sheet.style(FieldKind::Price).fontName = QStringLiteral("メイリオ");
  sheet.tags[0].text(FieldKind::Price) = DecodeCp932("\x5C" "198");
  ASSERT_EQ(sheet.tags[0].text(FieldKind::Price), QStringLiteral("\\198"));
  const QString pdf = folder.filePath(QStringLiteral("sheet.pdf"));
  auto surface = QPrinterPrintSurface::ForPdfFile(pdf, A4Only);

  ASSERT_TRUE(PrintSheet(sheet, PrintOptions{}, *surface)) << surface->error().toStdString();

  EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("IPAexGothic")));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("¥198"))) << text.toStdString();
  EXPECT_FALSE(text.contains(u'\\')) << text.toStdString();
}

TEST_F(PdfSurfaceTest, UnknownPaperIsReportedAndNothingIsWritten) {
  const QString path = folder.filePath(QStringLiteral("none.pdf"));
  auto surface = QPrinterPrintSurface::ForPdfFile(path, A4Only);
  surface->SetPaper(300);
  surface->MoveTo(1, 1);
  surface->DrawText(QStringLiteral("x"));
  EXPECT_FALSE(surface->EndDocument());
  EXPECT_FALSE(surface->error().isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

// A PDF that cannot be written whole is reported and leaves what was there: a full disk (here
// a file size limit) leaves the old file, and a FIFO or a folder of that name is neither
// waited on nor written into.
TEST_F(PdfSurfaceTest, APdfThatCannotBeWrittenWholeIsReported) {
  const QString old = folder.filePath(QStringLiteral("old.pdf"));
  QFile file(old);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("old");
  file.close();
  const QString fifo = folder.filePath(QStringLiteral("fifo.pdf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString inTheWay = folder.filePath(QStringLiteral("folder.pdf"));
  ASSERT_TRUE(QDir().mkdir(inTheWay));

  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto ignoreSize = std::signal(SIGXFSZ, SIG_IGN);
  for (const QString& path : {old, fifo, inTheWay}) {
    SCOPED_TRACE(path.toStdString());
    auto surface = QPrinterPrintSurface::ForPdfFile(path, A4Only);
    surface->SetPaper(kPaperA4);
    surface->SetUnitsMillimetres();
    surface->SetFont(QStringLiteral("ＭＳ Ｐゴシック"), 40, false, false, false);
    surface->DrawText(QStringLiteral("価格"));
    rlimit tiny = before;
    tiny.rlim_cur = 100;  // bytes: far less than any PDF page
    if (path == old) {
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    EXPECT_FALSE(surface->EndDocument());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_EQ(surface->error(), QStringLiteral("PDFファイルを書き込めませんでした"));
  }
  std::signal(SIGXFSZ, ignoreSize);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old"));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_TRUE(QFileInfo(inTheWay).isDir());
}

// The print buttons' path with the margin texts as a damaged settings file left them: a margin
// of 1e30 counts as 0, and the PDF is a sound file with the tag where margins of 0 put it.
TEST_F(PdfSurfaceTest, HugeMarginsFromTheSettingsPrintASoundPageAtMarginsZero) {
  testing::FakePrinterService service;
  service.AddPrinter(QStringLiteral("PDF"), {{2100, 2970}, {550, 910}});
  service.current = QStringLiteral("PDF");
  PrinterSelection printers;
  printers.entries = service.printers;
  printers.selected = 0;
  CheckCardPaper(printers, service);
  ASSERT_TRUE(printers.cardPaperCode);
  const auto paperFor = [&](PaperCode code) {
    return code == printers.cardPaperCode ? QPageSize(QSizeF(55, 91), QPageSize::Millimeter) : A4Only(code);
  };

  TagSheet sheet;
  for (FieldKind kind : kAllFieldKinds) sheet.style(kind) = DefaultStyle(kind);
  sheet.tags[0].text(FieldKind::TopLine) = QStringLiteral("特売");
  struct Case {
    PrintKind kind;
    QPointF topLine;  // field 1 of tag 0 with margins 0, millimetres
  };
  for (const Case& c : {Case{PrintKind::Sheet, {6.35, 12.8}}, Case{PrintKind::Card, {5.715, 11.43}}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const QString path = folder.filePath(QStringLiteral("print%1.pdf").arg(static_cast<int>(c.kind)));
    const PrintSurfaceFactory toPdf = [&](const QString&) -> std::unique_ptr<PrintSurface> {
      return QPrinterPrintSurface::ForPdfFile(path, paperFor);
    };
    QString left = QStringLiteral("1e30");
    QString top = QStringLiteral("-1e30");
    testing::FakeTextMeasure measure;
    testing::RecordingSheetEditing editing(&sheet);
    testing::ScriptedPrompter prompter;
    StartPrint(c.kind, sheet, left, top, true, 0xC0E0FF,
               PrintContext{printers, service, toPdf, measure, editing, prompter});
    EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join(u' ').toStdString();

    // pdftotext reads the page's content, where the broken numbers would be (pdfinfo does not).
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished());
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_EQ(reader.readAllStandardError().toStdString(), "");
    const QString boxes = QString::fromUtf8(reader.readAllStandardOutput());
    const auto word =
        QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>特売")).match(boxes);
    ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
    EXPECT_NEAR(word.captured(1).toDouble() / kPointsPerMm, c.topLine.x(), 0.5);
    EXPECT_NEAR(word.captured(2).toDouble() / kPointsPerMm, c.topLine.y(), 0.5);
  }
}

}  // namespace
}  // namespace ostrel
