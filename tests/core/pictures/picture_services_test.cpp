/*
 * Tests the picture services under the import. WriteBmpFile saves any picture as a BMP flattened
 * on white. ReadPictureFile reads BMP, PNG, JPEG, GIF and ICO by their contents, and returns a
 * result that tests false for anything that is no picture. With its second argument true, it picks
 * or scales an icon to 16 x 16 by the sizes the icon's directory states. IconFile builds icon
 * files byte by byte, so those rules can be checked with stated sizes that differ from the
 * pictures held.
 */
#include "pictures/picture_services.h"

#include "core/pictures/picture_test_helpers.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace ostrel::testing {
namespace {

// Fixtures are read from the source tree, whose path OSTREL_TEST_SOURCE_DIR gives as a string
// literal.
QString FixturePath(const QString& name) { return QStringLiteral(OSTREL_TEST_SOURCE_DIR "/fixtures/") + name; }

// Compares red, green and blue only, ignoring alpha; each channel may be off by up to tolerance.
bool Near(QRgb actual, QColor expected, int tolerance) {
  return std::abs(qRed(actual) - expected.red()) <= tolerance && std::abs(qGreen(actual) - expected.green()) <= tolerance &&
         std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Every pixel of the picture within `tolerance` of the colour.
bool AllNear(const QImage& picture, QColor colour, int tolerance = 0) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!Near(picture.pixel(x, y), colour, tolerance)) return false;
    }
  }
  // An empty loop would pass a null picture, so a null picture is rejected here.
  return !picture.isNull();
}

using PictureServicesTest = PictureFolderTest;

// ---------------------------------------------------------------------------------------------
// Writing BMP files

struct BmpCase {
  const char* name;
  QImage picture;
};

void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

std::vector<BmpCase> BmpCases() {
  const QImage pattern = PatternPicture(37, 23, 1);
  // Asks for threshold conversion without dithering where it can be avoided, so the indexed pixels
  // stay comparable.
  QImage indexed = pattern.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  QImage mono = PatternPicture(13, 5, 2).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  QImage highDensity = PatternPicture(30, 6, 3);
  highDensity.setDevicePixelRatio(2);  // as a picture read from a file named "…@2x…" comes
  // One case per pixel format the writer must accept, plus sizes at the edges.
  return {
      {"one pixel", PatternPicture(1, 1, 4)},
      {"rows that need padding", PatternPicture(3, 2, 5)},
      {"a header strip", PatternPicture(1200, 123, 6)},
      {"opaque with an alpha channel", pattern.convertToFormat(QImage::Format_ARGB32)},
      {"premultiplied", pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
      {"24 bits", pattern.convertToFormat(QImage::Format_RGB888)},
      {"indexed", indexed},
      {"two colours", mono},
      {"grey", pattern.convertToFormat(QImage::Format_Grayscale8)},
      {"high density", highDensity},
  };
}

class PictureServicesBmp : public PictureServicesTest, public ::testing::WithParamInterface<BmpCase> {};

TEST_P(PictureServicesBmp, LoadsBackAsTheSamePixels) {
  const QString path = PathOf(QStringLiteral("001.bmp"));
  ASSERT_TRUE(WriteBmpFile(GetParam().picture, path));

  // Both reading modes must give the source's pixels in RGB32 form, since the file is read back
  // without alpha.
  for (const bool smallIcon : {false, true}) {
    const auto read = ReadPictureFile(path, smallIcon);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), GetParam().picture.size());
    EXPECT_TRUE(SamePixels(*read, GetParam().picture.convertToFormat(QImage::Format_RGB32)));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file begins with the BMP signature whatever the source format.
  EXPECT_EQ(file.read(2), "BM");
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureServicesBmp, ::testing::ValuesIn(BmpCases()));

TEST_F(PictureServicesTest, TransparencyIsFlattenedOnWhite) {
  QImage picture(3, 1, QImage::Format_ARGB32);
  // Each pixel is blended over white by its alpha. Alpha 0 gives white whatever the colour, and
  // alpha 255 keeps blue. Black at 128 gives 255 * (255 - 128) / 255 = 127, checked to within one.
  picture.setPixel(0, 0, qRgba(255, 0, 0, 0));      // transparent red
  picture.setPixel(1, 0, qRgba(0, 0, 255, 255));    // opaque blue
  picture.setPixel(2, 0, qRgba(0, 0, 0, 128));      // half-transparent black
  const QString path = PathOf(QStringLiteral("alpha.bmp"));

  ASSERT_TRUE(WriteBmpFile(picture, path));

  const auto read = ReadPictureFile(path, false);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->hasAlphaChannel());
  EXPECT_EQ(read->pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(read->pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_TRUE(Near(read->pixel(2, 0), QColor(127, 127, 127), 1)) << std::hex << read->pixel(2, 0);
}

TEST_F(PictureServicesTest, WritingReplacesAnOlderFile) {
  const QString path = PathOf(QStringLiteral("002.bmp"));
  ASSERT_TRUE(WriteBmpFile(PatternPicture(200, 20, 1), path));
  // A smaller picture written over a larger one must leave no trace of the first.
  ASSERT_TRUE(WriteBmpFile(PatternPicture(5, 4, 2), path));

  const auto read = ReadPictureFile(path, false);
  ASSERT_TRUE(read);
  EXPECT_TRUE(SamePixels(*read, PatternPicture(5, 4, 2)));
}

TEST_F(PictureServicesTest, WritingThatCannotBeDoneFailsAndLeavesWhatWasThere) {
  // A null picture fails before any file is created.
  EXPECT_FALSE(WriteBmpFile(QImage(), PathOf(QStringLiteral("null.bmp"))));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("null.bmp"))));
  EXPECT_FALSE(WriteBmpFile(PatternPicture(4, 4), PathOf(QStringLiteral("no folder/x.bmp"))));
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("folder.bmp")));
  // A folder in the way fails the write and is left a folder.
  EXPECT_FALSE(WriteBmpFile(PatternPicture(4, 4), PathOf(QStringLiteral("folder.bmp"))));
  EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("folder.bmp"))).isDir());
}

// ---------------------------------------------------------------------------------------------
// Reading the picture formats

TEST_F(PictureServicesTest, ReadsPicturesWrittenAsBmpPngAndJpeg) {
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 0));
  for (int y = 0; y < 10; ++y) {
    for (int x = 10; x < 20; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  }
  const struct {
    const char* file;
    const char* format;
    int tolerance;  // JPEG is lossy
  } cases[] = {{"p.bmp", "BMP", 0}, {"p.png", "PNG", 0}, {"p.jpg", "JPEG", 40}, {"p.jpeg", "JPEG", 40}};
  // Each format is read in both modes, with red probed at (3, 5) and blue at (16, 5); JPEG is
  // tried under both of its endings.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(picture.save(PathOf(QString::fromLatin1(c.file)), c.format, 95));
    for (const bool smallIcon : {false, true}) {
      const auto read = ReadPictureFile(PathOf(QString::fromLatin1(c.file)), smallIcon);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->size(), QSize(20, 10));
      EXPECT_TRUE(Near(read->pixel(3, 5), Qt::red, c.tolerance));
      EXPECT_TRUE(Near(read->pixel(16, 5), Qt::blue, c.tolerance));
    }
  }
}

TEST_F(PictureServicesTest, ReadsGif) {
  for (const bool smallIcon : {false, true}) {
    const auto read = ReadPictureFile(FixturePath(QStringLiteral("picture_20x10.gif")), smallIcon);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), QSize(20, 10));
    // The fixture is red on its left 10 columns and blue on its right 10, checked with no
    // tolerance.
    EXPECT_TRUE(AllNear(read->copy(0, 0, 10, 10), Qt::red));
    EXPECT_TRUE(AllNear(read->copy(10, 0, 10, 10), Qt::blue));
  }
}

TEST_F(PictureServicesTest, ReadsAFileByWhatItHoldsNotByItsName) {
  // PNG contents under a .bmp name must still be read.
  ASSERT_TRUE(PatternPicture(9, 7).save(PathOf(QStringLiteral("really_a_png.bmp")), "PNG"));
  const auto read = ReadPictureFile(PathOf(QStringLiteral("really_a_png.bmp")), false);
  ASSERT_TRUE(read);
  EXPECT_TRUE(SamePixels(*read, PatternPicture(9, 7)));
}

TEST_F(PictureServicesTest, PictureIsMeasuredInPixelsWhateverItsFileName) {
  // A file name ending in "@2x" must not make the picture half as large.
  const QString path = PathOf(QStringLiteral("logo@2x.png"));
  ASSERT_TRUE(PatternPicture(40, 10, 5).save(path, "PNG"));
  const auto read = ReadPictureFile(path, true);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), QSize(40, 10));
  // deviceIndependentSize divides by the pixel ratio, so 40 x 10 here means the ratio stayed 1.
  EXPECT_EQ(read->deviceIndependentSize(), QSizeF(40, 10));

  const QString bmp = PathOf(QStringLiteral("003.bmp"));
  // Writing the picture back out and reading it again gives the same pixels.
  ASSERT_TRUE(WriteBmpFile(*read, bmp));
  const auto again = ReadPictureFile(bmp, true);
  ASSERT_TRUE(again);
  EXPECT_TRUE(SamePixels(*again, PatternPicture(40, 10, 5)));
}

// ---------------------------------------------------------------------------------------------
// Icons

TEST_F(PictureServicesTest, SmallIconRequestPicksTheSixteenPixelIcon) {
  // The fixture holds 48 blue, 32 red, 16 green and 24 yellow pictures, in that order.
  const auto small = ReadPictureFile(FixturePath(QStringLiteral("icon_48_32_16_24.ico")), true);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), QSize(16, 16));
  // Only green, the 16-pixel picture and third in the file, may come back; neither the first
  // picture nor the largest is taken.
  EXPECT_TRUE(AllNear(*small, QColor(0, 255, 0)));

  const auto whole = ReadPictureFile(FixturePath(QStringLiteral("icon_48_32_16_24.ico")), false);
  ASSERT_TRUE(whole);
  // Without the small-icon request, some picture other than the 16-pixel one is returned.
  EXPECT_NE(whole->size(), QSize(16, 16));
}

TEST_F(PictureServicesTest, SmallIconRequestScalesTheNearestIconWhenNoneIsSixteenPixels) {
  // 48 blue and 32 red: the red one is nearer.
  const auto small = ReadPictureFile(FixturePath(QStringLiteral("icon_48_32.ico")), true);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), QSize(16, 16));
  // Halving the 32-pixel red icon may shift colours slightly, hence a tolerance of 2.
  EXPECT_TRUE(AllNear(*small, QColor(255, 0, 0), 2));
}

TEST_F(PictureServicesTest, SmallIconRequestScalesASingleLargeIcon) {
  const QString path = PathOf(QStringLiteral("one.ico"));
  // A single 32 x 32 icon is halved for a small-icon request and returned whole otherwise.
  ASSERT_TRUE(PatternPicture(32, 32).save(path, "ICO"));

  const auto small = ReadPictureFile(path, true);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), QSize(16, 16));
  const auto whole = ReadPictureFile(path, false);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(SamePixels(*whole, PatternPicture(32, 32).convertToFormat(QImage::Format_ARGB32)));
}

// A square PNG of one colour, kept in memory for building icon files.
QByteArray Png(int side, QColor colour) {
  QImage picture(side, side, QImage::Format_ARGB32);
  picture.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png;
}

// An icon file of PNG pictures: the directory states each picture's size (0 for 256 and more);
// entries that name the same PNG share its data.
QByteArray IconFile(const std::vector<std::pair<int, QByteArray>>& statedAndPngs) {
  QByteArray directory;
  QByteArray data;
  std::map<QByteArray, int> offsets;
  const auto u16 = [](QByteArray& out, int v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  const auto u32 = [&u16](QByteArray& out, int v) { u16(out, v & 0xffff); u16(out, (v >> 16) & 0xffff); };
  // Icon header: reserved 0, type 1 for icons, then the entry count, each a little-endian 16-bit
  // value.
  u16(directory, 0);
  u16(directory, 1);
  u16(directory, int(statedAndPngs.size()));
  // Data follows the 6-byte header and one 16-byte directory entry per picture; with three entries
  // it starts at 6 + 48 = 54.
  const int dataStart = 6 + 16 * int(statedAndPngs.size());
  for (const auto& [stated, png] : statedAndPngs) {
    // Identical PNG bytes are stored once, and every entry naming them points at that single copy.
    if (!offsets.count(png)) {
      offsets[png] = dataStart + int(data.size());
      data.append(png);
    }
    // Width and height bytes both hold the stated size, where 0 stands for 256 or more; colour
    // count and reserved are 0.
    directory.append(char(stated)).append(char(stated)).append(char(0)).append(char(0));
    // One plane and 32 bits per pixel, then the PNG's byte size and its offset from the start of
    // the file.
    u16(directory, 1);
    u16(directory, 32);
    u32(directory, int(png.size()));
    u32(directory, offsets[png]);
  }
  return directory + data;
}

// The picture is chosen from the sizes the directory states, and only that one is decoded: a
// picture stated as 48 pixels that holds 16 is passed over for the one stated as 16.
TEST_F(PictureServicesTest, SmallIconIsChosenByTheSizeTheDirectoryStates) {
  const QString path = WriteBytes(QStringLiteral("stated.ico"),
                                  IconFile({{48, Png(16, Qt::green)}, {16, Png(32, Qt::red)}, {0, Png(300, Qt::blue)}}));
  const auto small = ReadPictureFile(path, true);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), QSize(16, 16));
  EXPECT_TRUE(AllNear(*small, Qt::red));
}

// Hundreds of large pictures in one small file, the small one listed last: the whole directory
// is looked through for it.
TEST_F(PictureServicesTest, IconListingManyLargePicturesGivesItsSmallOne) {
  // 400 entries share one 2048-pixel PNG stored once, so the file stays small while the directory
  // is long.
  std::vector<std::pair<int, QByteArray>> entries(400, {0, Png(2048, Qt::blue)});
  entries.emplace_back(16, Png(16, Qt::green));
  const auto small = ReadPictureFile(WriteBytes(QStringLiteral("many.ico"), IconFile(entries)), true);
  ASSERT_TRUE(small);
  // Only the last entry, stated as 16, gives the green picture.
  EXPECT_TRUE(AllNear(*small, Qt::green));
}

// ---------------------------------------------------------------------------------------------
// Files that hold no picture

TEST_F(PictureServicesTest, MissingOrDamagedFileGivesNoPicture) {
  QByteArray png;
  {
    const QString path = PathOf(QStringLiteral("whole.png"));
    ASSERT_TRUE(PatternPicture(64, 64).save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    png = file.readAll();
  }
  QFile ico(FixturePath(QStringLiteral("icon_48_32_16_24.ico")));
  ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
  const QByteArray icoHead = ico.read(40);
  QByteArray junk(2000, '\0');
  // Bytes from a fixed formula, so the junk is the same on every run.
  for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131 + 7) % 256);

  // A missing file and the folder itself fail, as do empty bytes, junk and text. So do a PNG cut
  // just after its header chunk, a BMP that is only its 14-byte file header, an icon cut after 40
  // bytes, and an SVG drawing under a .gif name.
  const QString paths[] = {
      PathOf(QStringLiteral("missing.bmp")),
      folder_.path(),
      WriteBytes(QStringLiteral("empty.bmp"), QByteArray()),
      WriteBytes(QStringLiteral("junk.bmp"), junk),
      WriteBytes(QStringLiteral("text.jpg"), "not a picture at all\r\n"),
      WriteBytes(QStringLiteral("header_only.png"), png.left(40)),
      WriteBytes(QStringLiteral("bmp_header_only.bmp"), QByteArray("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0", 14)),
      WriteBytes(QStringLiteral("cut.ico"), icoHead),
      // A drawing, not a picture: read as one it could make the reader open any file it names.
      WriteBytes(QStringLiteral("drawing.gif"),
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                 "<rect width=\"8\" height=\"8\" fill=\"red\"/></svg>"),
  };
  for (const QString& path : paths) {
    for (const bool smallIcon : {false, true}) {
      // The path and mode are printed so that a failure names its case.
      EXPECT_FALSE(ReadPictureFile(path, smallIcon)) << path.toStdString() << " small icon " << smallIcon;
    }
  }
}

}  // namespace
}  // namespace ostrel::testing
