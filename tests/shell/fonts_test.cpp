// The font list and the Windows font names of shops' tag files: each maps to an installed
// free look-alike, used alike on the screen and on paper.
#include "printing/qprinter_print_surface.h"
#include "shell/fonts.h"
#include "shell/window_parts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

TEST(Fonts, TheListNamesEachFamilyOnceByItsPlainName) {
  const QStringList names = ScreenFontNames();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a family listed twice";
  for (const QString& name : names) {
    EXPECT_FALSE(name.contains(QStringLiteral(" [")) && name.endsWith(u']')) << name.toStdString();
  }
  // Debian's URW fonts come from two foundries: one entry each.
  if (QFontDatabase::families().contains(QStringLiteral("Nimbus Sans [urw]"))) {
    EXPECT_TRUE(names.contains(QStringLiteral("Nimbus Sans")));
  }
  for (const FontSubstitute& entry : kFontSubstitutes) {
    EXPECT_TRUE(names.contains(QString::fromUtf16(entry.name))) << QString::fromUtf16(entry.name).toStdString();
  }
}

// Every Windows name shows in its stand-in, and a page printed in it embeds the stand-in.
TEST(Fonts, WindowsNamesAreShownAndPrintedInTheirStandIns) {
  QTemporaryDir folder;
  for (const FontSubstitute& entry : kFontSubstitutes) {
    const QString name = QString::fromUtf16(entry.name);
    const QString standIn = QString::fromUtf16(entry.substitute);
    EXPECT_EQ(QFontInfo(QFont(name)).family(), standIn) << name.toStdString();

    const QString pdf = folder.filePath(standIn + QStringLiteral(".pdf"));
    auto surface = QPrinterPrintSurface::ForPdfFile(pdf, [](PaperCode) { return QPageSize(QPageSize::A4); });
    surface->SetPaper(kPaperA4);
    surface->SetOrientation(Orientation::Portrait);
    surface->SetUnitsMillimetres();
    surface->SetFont(name, 20, false, false, false);
    surface->MoveTo(20, 20);
    surface->DrawText(QStringLiteral("本日の特売 198円"));
    ASSERT_TRUE(surface->EndDocument());
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(pdffonts.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(pdffonts.readAllStandardOutput()).contains(standIn)) << name.toStdString();
  }
}

// The window's own font is asked for by the family that draws it, and it is the one the Windows
// name would draw.
TEST(Fonts, TheWindowFontIsTheWindowsNamesStandIn) {
  const QFont font = WindowFont(9);
  EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << font.family().toStdString();
  EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(kWindowFontName)).family());
  EXPECT_EQ(font.pointSizeF(), 9);
}

}  // namespace
}  // namespace ostrel::testing
