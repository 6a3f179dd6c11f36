/*
 * Checks HeaderLibrary's rules for what counts as an entry. FolderIn places the library folder
 * under a data root, and IsPlainFileName accepts only names that stand for one file directly
 * inside it. Holds, Entries, PathOf and ReadEntry are then tried on a temporary folder. A name
 * that leads elsewhere gives false or an empty path, never a file outside the folder.
 */
#include "pictures/header_library.h"

#include "core/pictures/picture_test_helpers.h"
#include "pictures/picture_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

TEST(HeaderLibrary, FolderLiesInTheDataRoot) {
  EXPECT_EQ(HeaderLibrary::FolderIn(QStringLiteral("/home/a/Ostrel_Data")),
            QStringLiteral("/home/a/Ostrel_Data/見出し画像_Data"));
}

TEST(HeaderLibrary, PlainFileNamesNameAFileDirectlyInTheFolder) {
  // Dots, spaces, asterisks and non-ASCII letters are all allowed, as long as the whole name is
  // not "." or "..".
  const QString plain[] = {"001.bmp", "1000.bmp", "見出し 1.bmp", "..bmp", "a..b", "**Nothing**", " lead", "trail "};
  for (const QString& name : plain) EXPECT_TRUE(HeaderLibrary::IsPlainFileName(name)) << name.toStdString();

  // Refused are the empty name, "." and "..", either kind of slash, and control characters,
  // including DEL and the C1 range (U+0085, U+009F).
  const QString notPlain[] = {"",         ".",        "..",         "a/b",         "/001.bmp",
                              "../x.bmp", "a\\b.bmp", "\\\\srv\\x", "tab\t.bmp",   "line\n.bmp",
                              "cr\r",     "del\x7f",  QString(QChar(0x85)) + "next.bmp",
                              QStringLiteral("c1\u009f.bmp")};
  // The NUL is inserted afterwards because a QString built from a C string stops at its first NUL.
  QString withNul = QStringLiteral("001.bmp");
  withNul.insert(3, QChar(0));
  EXPECT_FALSE(HeaderLibrary::IsPlainFileName(withNul));
  for (const QString& name : notPlain) EXPECT_FALSE(HeaderLibrary::IsPlainFileName(name)) << name.toStdString();
}

class HeaderLibraryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    folder_ = HeaderLibrary::FolderIn(root_.path());
    ASSERT_TRUE(QDir().mkpath(folder_ + QStringLiteral("/sub")));
    // One file goes inside the folder, one in a subfolder and one beside the folder. Only 001.bmp
    // is an entry; the other two can be reached only by a path.
    for (const QString& path : {folder_ + QStringLiteral("/001.bmp"), folder_ + QStringLiteral("/sub/002.bmp"),
                                root_.path() + QStringLiteral("/003.bmp")}) {
      QFile file(path);
      // Opening for writing creates the empty file, which is closed when the QFile goes out of
      // scope.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  QTemporaryDir root_;
  QString folder_;
};

TEST_F(HeaderLibraryFolder, HoldsOnlyFilesDirectlyInTheFolder) {
  const HeaderLibrary library(folder_);
  EXPECT_TRUE(library.Holds(QStringLiteral("001.bmp")));
  EXPECT_FALSE(library.Holds(QStringLiteral("004.bmp")));
  EXPECT_FALSE(library.Holds(QStringLiteral("sub")));  // a folder is no entry
  EXPECT_FALSE(library.Holds(QStringLiteral("sub/002.bmp")));
  EXPECT_FALSE(library.Holds(QStringLiteral("../003.bmp")));
  EXPECT_FALSE(library.Holds(QString()));
}

// The picker offers no file whose name a sheet or the settings could not hold.
TEST_F(HeaderLibraryFolder, EntriesLeaveOutNamesTheFilesCannotHold) {
  for (const QString& name : {QStringLiteral("x\",y.bmp"), QStringLiteral("\"logo.bmp"), QStringLiteral("café.bmp"),
                              QStringLiteral("a,b.bmp")}) {
    QFile file(folder_ + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Of the four names added, only the one with a comma is listed. A double quote or "é" keeps a
  // name out, and the subfolder is never listed.
  EXPECT_EQ(HeaderLibrary(folder_).Entries(), QStringList({QStringLiteral("001.bmp"), QStringLiteral("a,b.bmp")}));
}

TEST_F(HeaderLibraryFolder, PathOfGivesPathsInsideTheFolderOnly) {
  const HeaderLibrary library(folder_);
  EXPECT_EQ(library.PathOf(QStringLiteral("001.bmp")), folder_ + QStringLiteral("/001.bmp"));
  EXPECT_TRUE(library.PathOf(QStringLiteral("../003.bmp")).isEmpty());
  EXPECT_TRUE(library.PathOf(QStringLiteral("..")).isEmpty());
  // A library without a folder holds nothing and gives no path, not one relative to the current folder.
  const HeaderLibrary none;
  EXPECT_TRUE(none.PathOf(QStringLiteral("001.bmp")).isEmpty());
  EXPECT_FALSE(none.Holds(QStringLiteral("001.bmp")));
}

// A header picture is shown and printed stretched to a strip: the largest canvas the import
// makes comes back pixel for pixel, a larger picture stretched down to as many pixels.
TEST_F(HeaderLibraryFolder, EntriesAreReadAsHeaderPicturesNoLargerThanTheLargestCanvas) {
  const HeaderLibrary library(folder_);
  const QImage canvas = PatternPicture(kLargestHeaderPicture.width(), kLargestHeaderPicture.height(), 3);
  // PathOf also answers for a name not yet written, so it can give the target of the write.
  ASSERT_TRUE(WriteBmpFile(canvas, library.PathOf(QStringLiteral("004.bmp"))));
  const auto read = library.ReadEntry(QStringLiteral("004.bmp"), true);
  ASSERT_TRUE(read);
  EXPECT_TRUE(SamePixels(*read, canvas));

  const QImage tall = PatternPicture(300, 1000, 4);
  ASSERT_TRUE(WriteBmpFile(tall, library.PathOf(QStringLiteral("logo.bmp"))));
  const auto stretched = library.ReadEntry(QStringLiteral("logo.bmp"), false);
  ASSERT_TRUE(stretched);
  // The 300 × 1000 picture comes back 300 wide and 418 high, scaled without keeping its
  // proportions.
  EXPECT_TRUE(SamePixels(*stretched, tall.scaled(300, 418, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace
}  // namespace ostrel::testing
