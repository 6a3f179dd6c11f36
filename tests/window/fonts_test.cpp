// The font list and the Windows font names of shops' tag files: each maps to an installed
// free look-alike, used alike on the screen and on paper.
#include "printers/qprinter_print_surface.h"
#include "shell/fonts.h"
#include "window_parts.h"

#include <QFontDatabase>
#include <QLocale>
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
  // Each Windows family once, by the desktop's language's name, and known by all its names.
  const bool japanese = QLocale().language() == QLocale::Japanese;
  for (const FontSubstitute& entry : kFontSubstitutes) {
    const QString listed = QString::fromUtf16(japanese ? entry.japanese : entry.english);
    const QString other = QString::fromUtf16(japanese ? entry.english : entry.japanese);
    EXPECT_EQ(names.count(listed), 1) << listed.toStdString();
    EXPECT_TRUE(listed == other || !names.contains(other)) << other.toStdString();
    EXPECT_EQ(ListedFontName(QString::fromUtf16(entry.name), names), listed) << listed.toStdString();
  }
  for (const char16_t* alias : {u"YuGothic", u"游ゴシック体"}) EXPECT_FALSE(names.contains(QString::fromUtf16(alias)));
}

// Each stand-in is listed once, by the name the desktop's language gives it, and is known by its
// name in the other language as well: a sheet made on an English desktop opens on a Japanese one.
TEST(Fonts, AFamilyIsKnownByEachOfItsNames) {
  const QStringList names = ScreenFontNames();
  const QStringList families = QFontDatabase::families();
  const std::pair<const char16_t*, const char16_t*> namePairs[] = {
      {u"IPAPGothic", u"IPA Pゴシック"},   {u"IPAGothic", u"IPAゴシック"}, {u"IPAPMincho", u"IPA P明朝"},
      {u"IPAMincho", u"IPA明朝"},         {u"IPAexGothic", u"IPAexゴシック"},
      {u"MotoyaLMaru", u"モトヤLマルベリ3等幅"}};
  for (const auto& [english, japanese] : namePairs) {
    const QString en = QString::fromUtf16(english), ja = QString::fromUtf16(japanese);
    SCOPED_TRACE(en.toStdString());
    EXPECT_NE(names.contains(en), names.contains(ja)) << "listed once";
    const QString listed = ListedFontName(en, names);
    EXPECT_TRUE(families.contains(listed)) << listed.toStdString();
    EXPECT_EQ(ListedFontName(ja, names), listed);
  }
  EXPECT_EQ(ListedFontName(QStringLiteral("Not Installed"), names), QString());
  EXPECT_EQ(ListedFontName(QString(), names), QString());
  // A second name in the same language is a family of its own, not another name of the first.
  EXPECT_EQ(ListedFontName(QStringLiteral("DejaVu Sans Condensed"), {QStringLiteral("DejaVu Sans")}), QString());
}

// Every Windows name shows in its stand-in, and a page printed in it embeds the stand-in.
TEST(Fonts, WindowsNamesAreShownAndPrintedInTheirStandIns) {
  QTemporaryDir folder;
  for (const FontSubstitute& entry : kFontSubstitutes) {
    const QString name = QString::fromUtf16(entry.name);
    const QString standIn = QString::fromUtf16(entry.substitute);
    // Drawn in the stand-in, whichever of its names the desktop's language gives it.
    const QString drawn = QFontInfo(QFont(name)).family();
    EXPECT_EQ(ListedFontName(standIn, {drawn}), drawn) << name.toStdString() << " drawn in " << drawn.toStdString();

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
