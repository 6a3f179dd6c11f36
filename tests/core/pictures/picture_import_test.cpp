/*
 * Tests how a dropped file becomes the header picture. FitPictureToStrip and FitToHeaderStrip
 * place a picture on a white canvas close to 9.8 : 1 and at most 4096 pixels wide.
 * ReadPngToSurface draws a PNG over grey, and HeaderLibrary lists and numbers the BMP entries in
 * the library folder. ImportPictureFile joins these steps: it writes the next entry and sets it on
 * the sheet, or shows a warning. The fixtures build on one another: PictureFolderTest supplies
 * folder_ and PathOf, LibraryNumbering adds the library folder, and PictureImportTest adds a
 * settings folder, a sheet that already shows 001.bmp and a prompter that records messages.
 */
#include "pictures/picture_import.h"

#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "pictures/picture_services.h"
#include "core/pictures/picture_test_helpers.h"
#include "support/scripted_prompter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

// The two warning texts differ only in their trailing number. The tests expect -002 when a file
// taken by the PNG route cannot be drawn, and -001 when any other file cannot be read as a
// picture.
const QString kMessage002 = QStringLiteral("Ostrel[Quenvarアプリ] では読み込めないファイルです-002");
const QString kMessage001 = QStringLiteral("Ostrel[Quenvarアプリ] では読み込めないファイルです-001");

// Every pixel of `canvas` inside `rect` equals `picture` (placed at the rect's corner) and
// every pixel outside is white.
::testing::AssertionResult PictureOnWhite(const QImage& canvas, const QImage& picture, QRect rect) {
  // Walks the whole canvas, not only the rect, so stray pixels outside the picture fail as well;
  // the first mismatch ends the check and is reported in hex.
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // Inside the rect, canvas (x, y) maps to picture (x - rect.x(), y - rect.y()); with rect
      // (70, 0, 16, 16), canvas pixel (75, 3) is compared with picture pixel (5, 3).
      const QRgb expected = rect.contains(x, y) ? picture.pixel(x - rect.x(), y - rect.y()) : qRgb(255, 255, 255);
      if (canvas.pixel(x, y) != expected) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << canvas.pixel(x, y)
                                             << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// The strip canvas

struct FitCase {
  // The size handed to FitPictureToStrip.
  QSize picture;
  // The expected canvas: round(9.8 * height) wide for a picture narrower than that, otherwise
  // round(width / 9.8) high, and never more than 4096 wide.
  QSize canvas;
  QRect placed;  // where the picture lies on the canvas, at its own size unless scaled down
};

// Lets gtest name a failing row by its picture size instead of printing the struct's raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.picture.width() << "x" << c.picture.height(); }

class StripFitTable : public ::testing::TestWithParam<FitCase> {};

// Checks only the geometry, so both the kept and the scaled tables run through it.
TEST_P(StripFitTable, CanvasSizeAndPlace) {
  const FitCase& c = GetParam();
  const StripFit fit = FitPictureToStrip(c.picture);
  EXPECT_EQ(fit.canvas, c.canvas);
  EXPECT_EQ(fit.picture, c.placed);
}

// Pictures whose canvas is at most 4096 pixels wide keep their pixels: checked on the canvas.
class StripCanvasPixels : public StripFitTable {};

TEST_P(StripCanvasPixels, PictureOnWhite) {
  const FitCase& c = GetParam();
  // Only rows placed at the picture's own size can be compared pixel for pixel, which is why this
  // suite is instantiated with the kept table alone.
  ASSERT_EQ(c.placed.size(), c.picture);
  const QImage picture = PatternPicture(c.picture.width(), c.picture.height(), 3);
  // FitToHeaderStrip must draw on a canvas of the size FitPictureToStrip gives for the same row,
  // so the size is checked before any pixel.
  const QImage canvas = FitToHeaderStrip(picture);
  ASSERT_EQ(canvas.size(), c.canvas);
  EXPECT_TRUE(PictureOnWhite(canvas, picture, c.placed));
}

// The offset is half the spare room, rounded half to even. For 16 x 16, 156.8 rounds to 157, and
// (157 - 16) / 2 = 70.5 rounds to 70, while for 3 x 1 the 3.5 rounds up to 4. A 490 x 10 picture
// needs a canvas 50 high, so it sits at y = (50 - 10) / 2 = 20.
const FitCase kKeptPictures[] = {
    {{490, 10}, {490, 50}, {0, 20, 490, 10}},      // wider than the strip: centred down
    {{98, 10}, {98, 10}, {0, 0, 98, 10}},          // exactly 9.8 : 1: as high as the picture
    {{980, 100}, {980, 100}, {0, 0, 980, 100}},    // 9.8 : 1 again
    {{100, 100}, {980, 100}, {440, 0, 100, 100}},  // square: centred across
    {{16, 16}, {157, 16}, {70, 0, 16, 16}},        // 156.8 gives 157; 70.5 gives 70
    {{500, 11}, {500, 51}, {0, 20, 500, 11}},      // 51.02 gives 51; 20
    {{1, 1}, {10, 1}, {4, 0, 1, 1}},               // 9.8 gives 10; 4.5 gives 4
    {{3, 1}, {10, 1}, {4, 0, 3, 1}},               // 3.5 gives 4
    {{97, 10}, {98, 10}, {0, 0, 97, 10}},          // 0.5 gives 0
    {{99, 10}, {99, 10}, {0, 0, 99, 10}},          // just wider: 10.1 gives 10
    {{10, 1}, {10, 1}, {0, 0, 10, 1}},             // wider: 1.02 gives 1
    {{2, 7}, {69, 7}, {34, 0, 2, 7}},              // tall: 68.6 gives 69, 33.5 gives 34
    {{418, 418}, {4096, 418}, {1839, 0, 418, 418}},  // 4096.4: the widest canvas kept
    {{4096, 10}, {4096, 418}, {0, 204, 4096, 10}},
};

// Canvases that would be wider than 4096 pixels are scaled down with their picture.
const FitCase kScaledPictures[] = {
    {{419, 419}, {4096, 418}, {1839, 0, 418, 418}},
    {{4000, 3000}, {4096, 418}, {1770, 0, 557, 418}},  // 29400 wide: 557.3 x 418
    {{50000, 100}, {4096, 418}, {0, 205, 4096, 8}},
};

INSTANTIATE_TEST_SUITE_P(Kept, StripFitTable, ::testing::ValuesIn(kKeptPictures));
// 419 x 419 would need a canvas round(4106.2) = 4106 wide, so the canvas stops at 4096 x 418 and
// the picture shrinks to 418 x 418 at x = (4096 - 418) / 2 = 1839. A 50000 x 100 picture shrinks
// by 4096 / 50000 to 4096 x 8, placed at y = (418 - 8) / 2 = 205.
INSTANTIATE_TEST_SUITE_P(ScaledDown, StripFitTable, ::testing::ValuesIn(kScaledPictures));
INSTANTIATE_TEST_SUITE_P(Kept, StripCanvasPixels, ::testing::ValuesIn(kKeptPictures));

TEST(StripFit, ScaledPictureIsSmoothAndCentred) {
  // Left half red, right half blue: the halves stay apart, the canvas round them stays white.
  QImage photo(4000, 3000, QImage::Format_RGB32);
  photo.fill(Qt::red);
  // The blue half starts at picture column 2000. Scaled by 4096 / 29400, that is about canvas
  // column 1770 + 279, so 1900 falls in red and 2200 in blue.
  QPainter(&photo).fillRect(2000, 0, 2000, 3000, Qt::blue);
  const QImage canvas = FitToHeaderStrip(photo);
  ASSERT_EQ(canvas.size(), QSize(4096, 418));
  // The scaled picture is 557 wide at x = (4096 - 557) / 2 = 1769.5, rounded to 1770. Column 1769
  // is therefore the last white one before it, and 1770 + 557 = 2327 the first white one after it.
  EXPECT_EQ(canvas.pixelColor(1769, 200), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(1900, 200), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(2200, 200), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(1770 + 557, 200), QColor(Qt::white));
}

TEST(StripFit, TransparentPartsComeOutWhite) {
  QImage picture(10, 10, QImage::Format_ARGB32);
  // Only pixel (5, 5) is opaque. The 10 x 10 picture sits at x = (98 - 10) / 2 = 44, so canvas
  // (49, 5) is blue, and its transparent neighbour (48, 5) must come out white.
  picture.fill(Qt::transparent);
  picture.setPixelColor(5, 5, Qt::blue);
  const QImage canvas = FitToHeaderStrip(picture);
  ASSERT_EQ(canvas.size(), QSize(98, 10));
  EXPECT_EQ(canvas.pixelColor(44 + 5, 5), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(44 + 4, 5), QColor(Qt::white));
}

// ---------------------------------------------------------------------------------------------
// The PNG surface

using PictureFiles = PictureFolderTest;

TEST_F(PictureFiles, PngIsDrawnAtItsOwnSizeOnGrey) {
  // The surface has the PNG's own size, and an opaque picture comes back unchanged.
  const QImage pattern = PatternPicture(30, 7, 1);
  const auto surface = ReadPngToSurface(QFile::encodeName(WritePicture(QStringLiteral("a.png"), pattern, "PNG")));
  ASSERT_TRUE(surface);
  EXPECT_TRUE(SamePixels(*surface, pattern));

  // Transparent pixels show the surface's grey, 128 on each channel, while the one opaque red
  // pixel stays red: the PNG is drawn over grey, not copied.
  QImage seeThrough(4, 2, QImage::Format_ARGB32);
  seeThrough.fill(Qt::transparent);
  seeThrough.setPixelColor(1, 0, Qt::red);
  const auto drawn = ReadPngToSurface(QFile::encodeName(WritePicture(QStringLiteral("b.png"), seeThrough, "PNG")));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->pixelColor(1, 0), QColor(Qt::red));
  EXPECT_EQ(drawn->pixelColor(0, 0), QColor(128, 128, 128));
  EXPECT_EQ(drawn->pixelColor(3, 1), QColor(128, 128, 128));
}

// The surface takes the low 16 bits of the header's width: a PNG 65546 pixels wide gives a
// surface 10 pixels wide, holding the picture's first 10 columns.
TEST_F(PictureFiles, PngSurfaceSizeComesFromTheLowSixteenBitsOfTheHeader) {
  // 10 pixels past 65536 wide, so the low 16 bits of the width give 10. Each column's red channel
  // is x % 256, so the first ten columns can be compared exactly.
  QImage wide(65536 + 10, 2, QImage::Format_RGB32);
  for (int x = 0; x < wide.width(); ++x) {
    for (int y = 0; y < 2; ++y) wide.setPixel(x, y, qRgb(x % 256, y * 100, 7));
  }
  const auto surface = ReadPngToSurface(QFile::encodeName(WritePicture(QStringLiteral("wide.png"), wide, "PNG")));
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->size(), QSize(10, 2));
  EXPECT_TRUE(SamePixels(*surface, wide.copy(0, 0, 10, 2)));
}

TEST_F(PictureFiles, FilesThatAreNoDrawablePngGiveNoSurface) {
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PatternPicture(20, 20).save(&buffer, "PNG");
  }
  // Cut after 60 bytes, beyond the 33 bytes of signature and header chunk, so the file breaks
  // inside the chunks that follow.
  QByteArray damaged = png;
  damaged.truncate(60);
  // Bytes 16 to 23 hold the header chunk's big-endian width and height. Only the low two bytes of
  // each are set, to 0xffff.
  QByteArray hugeHeader = png;
  hugeHeader[16] = 0;  // 65535 x 65535 from the low bits: more than the reader may allocate
  hugeHeader[17] = 0;
  hugeHeader[18] = char(0xff);
  hugeHeader[19] = char(0xff);
  hugeHeader[22] = char(0xff);
  hugeHeader[23] = char(0xff);
  // Byte 16 is made non-zero and the width's low two bytes become zero, so the full width is not
  // zero but the part the surface takes is.
  QByteArray zeroWide = png;
  zeroWide[16] = 1;  // 65536 wide: the low bits say 0
  zeroWide[18] = 0;
  zeroWide[19] = 0;
  QByteArray bmp;
  {
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    PatternPicture(20, 20).save(&buffer, "BMP");
  }
  // Every case is written as x.png, so only the bytes differ. The BMP shows that the content, not
  // the .png ending, must be a PNG.
  const std::pair<const char*, QByteArray> cases[] = {
      {"a BMP", bmp},           {"empty", {}},  {"the signature only", png.left(8)}, {"cut in its data", damaged},
      {"huge", hugeHeader},     {"no width", zeroWide},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(ReadPngToSurface(QFile::encodeName(WriteBytes(QStringLiteral("x.png"), bytes)))) << name;
  }
  EXPECT_FALSE(ReadPngToSurface(QFile::encodeName(PathOf(QStringLiteral("missing.png")))));
}

// ---------------------------------------------------------------------------------------------
// Library numbering

class LibraryNumbering : public PictureFiles {
 protected:
  void SetUp() override {
    PictureFiles::SetUp();
    // Every test in this fixture, and in the ones built on it, starts with an empty library
    // folder.
    ASSERT_TRUE(QDir().mkpath(Folder()));
  }
  QString Folder() const { return PathOf(QStringLiteral("見出し画像_Data")); }
  // Creates an empty file, because only names count for numbering, not contents.
  void Put(const QString& name) { QFile(Folder() + u'/' + name).open(QIODevice::WriteOnly); }
  void PutNumbers(int from, int to) {
    // EntryName gives the same form NextFreeName returns, such as "001.bmp" for 1.
    for (int n = from; n <= to; ++n) Put(HeaderLibrary::EntryName(n));
  }
  // Built anew for every check, so each check reads the folder as it stands then.
  HeaderLibrary library() const { return HeaderLibrary(Folder()); }
};

// Numbers fill from the lowest gap. With 001 to 005 present the next is 006, and removing 003
// hands 003 back. Once 001 to 999 are all taken, the name grows to four digits: 1000.bmp.
TEST_F(LibraryNumbering, LowestFreeNumberWithAtLeastThreeDigits) {
  EXPECT_EQ(library().NextFreeName(), QStringLiteral("001.bmp"));
  PutNumbers(1, 5);
  Put(QStringLiteral("1.bmp"));  // other names take no number
  EXPECT_EQ(library().NextFreeName(), QStringLiteral("006.bmp"));
  QFile::remove(Folder() + QStringLiteral("/003.bmp"));
  EXPECT_EQ(library().NextFreeName(), QStringLiteral("003.bmp"));
  PutNumbers(3, 999);
  EXPECT_EQ(library().NextFreeName(), QStringLiteral("1000.bmp"));
}

TEST_F(LibraryNumbering, AnythingBearingTheNameTakesTheNumber) {
  // A folder and a dangling link are not regular files, yet they still hold their numbers, so the
  // next free one is 003.
  ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/001.bmp")));
  ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("nowhere")), Folder() + QStringLiteral("/002.bmp")));
  EXPECT_EQ(library().NextFreeName(), QStringLiteral("003.bmp"));
}

TEST_F(LibraryNumbering, EntriesAreTheFilesDirectlyInTheFolderByName) {
  PutNumbers(1, 3);
  Put(QStringLiteral("Logo.bmp"));
  Put(QStringLiteral("a.bmp"));
  ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/sub")));
  QFile(Folder() + QStringLiteral("/sub/004.bmp")).open(QIODevice::WriteOnly);
  // The list holds names, not paths, and leaves out the subfolder and what lies in it. It is
  // sorted without regard to case: "a.bmp" comes before "Logo.bmp", though 'L' sorts before 'a' in
  // ASCII.
  EXPECT_EQ(library().Entries(), (QStringList{"001.bmp", "002.bmp", "003.bmp", "a.bmp", "Logo.bmp"}));
  // A library folder that does not exist lists nothing rather than failing.
  EXPECT_TRUE(HeaderLibrary(PathOf(QStringLiteral("missing"))).Entries().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Importing a file

class PictureImportTest : public LibraryNumbering {
 protected:
  void SetUp() override {
    LibraryNumbering::SetUp();
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    // The sheet starts out showing 001.bmp with before_, so NothingChanged can tell whether a
    // failed import touched it. The library folder itself stays empty.
    sheet_.SetHeaderPicture(QStringLiteral("001.bmp"), before_);
  }
  QString SettingsFolder() const { return PathOf(QStringLiteral("config/Ostrel28")); }
  // Converts the path to the platform's file-name bytes, the form FirstLocalFile hands over from a
  // drop.
  bool Import(const QString& path) { return Import(QFile::encodeName(path)); }
  bool Import(const QByteArray& nativePath) {
    const QString settings = SettingsFolder();
    const HeaderLibrary lib = library();
    // settings and lib are named locals, so they live until ImportPictureFile returns while the
    // PictureImport built from them is in use.
    return ImportPictureFile(nativePath, PictureImport{settings, lib, sheet_, prompter_});
  }
  ::testing::AssertionResult NothingChanged(const QStringList& entries) {
    // Compares the whole entry list, so both an added file and a removed one fail the check.
    if (library().Entries() != entries) return ::testing::AssertionFailure() << "the library changed";
    if (sheet_.headerPictureName != QStringLiteral("001.bmp") || sheet_.headerPicture != before_) {
      return ::testing::AssertionFailure() << "the header picture changed";
    }
    return ::testing::AssertionSuccess();
  }

  // Initialised when the fixture is built, so it is ready when SetUp gives it to the sheet.
  QImage before_ = PatternPicture(12, 3, 9);
  TagSheet sheet_;
  // asked holds, in order, every message ImportPictureFile asked it to show.
  ScriptedPrompter prompter_;
};

struct FormatCase {
  const char* file;
  const char* format;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

// TEST_P needs WithParamInterface on a fixture that is not already parameterised, hence the second
// base.
class PictureImportFormats : public PictureImportTest, public ::testing::WithParamInterface<FormatCase> {};

// Each format becomes the next entry and the header picture, the picture's pixels centred on
// its canvas; the library file holds the same pixels.
TEST_P(PictureImportFormats, BecomesTheNextEntryAndTheHeaderPicture) {
  // With 001 to 005 taken, the import must use 006. The 16 x 16 picture lands on a 157 x 16 canvas
  // at x = 70.
  PutNumbers(1, 5);
  const QImage picture = PatternPicture(16, 16, 5);
  const QString path = WritePicture(QString::fromLatin1(GetParam().file), picture, GetParam().format);

  // On failure, the recorded messages are printed to explain why.
  ASSERT_TRUE(Import(path)) << prompter_.texts().join(u'\n').toStdString();

  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("006.bmp"));
  ASSERT_EQ(sheet_.headerPicture.size(), QSize(157, 16));
  // JPEG is lossy, so the expected pixels are the file as read back, not the pattern that was
  // saved.
  const QImage read = *ReadPictureFile(path, true);  // the format's own rendering of the pattern
  EXPECT_TRUE(PictureOnWhite(sheet_.headerPicture, read, QRect(70, 0, 16, 16)));
  // The stored entry must hold exactly the canvas set on the sheet, white margins included.
  const auto stored = ReadPictureFile(Folder() + QStringLiteral("/006.bmp"), false);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(SamePixels(*stored, sheet_.headerPicture));
}

// upper.PNG checks an upper-case ending, and no_ending a name with none; both must import.
INSTANTIATE_TEST_SUITE_P(Formats, PictureImportFormats,
                         ::testing::Values(FormatCase{"logo.bmp", "BMP"}, FormatCase{"photo.jpg", "JPEG"},
                                           FormatCase{"icon.ico", "ICO"}, FormatCase{"upper.PNG", "PNG"},
                                           FormatCase{"no_ending", "BMP"}));

TEST_F(PictureImportTest, GifAndTheGapLeftByADeletedEntry) {
  PutNumbers(1, 5);
  // Removing 003 leaves a gap that the import must fill before 006.
  QFile::remove(Folder() + QStringLiteral("/003.bmp"));
  ASSERT_TRUE(Import(QStringLiteral(OSTREL_TEST_SOURCE_DIR "/fixtures/picture_20x10.gif")));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("003.bmp"));
  ASSERT_EQ(sheet_.headerPicture.size(), QSize(98, 10));
  // The 20 x 10 fixture is red on its left half and blue on its right. It lands at x = (98 - 20) /
  // 2 = 39, so canvas columns 41 and 54 are picture columns 2 and 15.
  EXPECT_EQ(sheet_.headerPicture.pixelColor(39 + 2, 5), QColor(Qt::red));
  EXPECT_EQ(sheet_.headerPicture.pixelColor(39 + 15, 5), QColor(Qt::blue));
  EXPECT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("/003.bmp")));
}

// A ".png" file is drawn on the grey surface, kept as a BMP under its own name in the settings
// folder (replaced by the next import of that name), and imported from there.
TEST_F(PictureImportTest, PngRouteKeepsTheSurfaceAsABmpUnderTheDroppedName) {
  QImage seeThrough(20, 10, QImage::Format_ARGB32);
  seeThrough.fill(Qt::transparent);
  // The left half is opaque green and the right half transparent, so the kept BMP shows green
  // beside the surface's grey.
  QPainter(&seeThrough).fillRect(0, 0, 10, 10, Qt::green);
  ASSERT_TRUE(QDir().mkpath(PathOf(QStringLiteral("drop"))));
  const QString path = WritePicture(QStringLiteral("drop/logo.png"), seeThrough, "PNG");

  ASSERT_TRUE(Import(path));
  // The kept file keeps the dropped name, .png ending included, though it holds a BMP, as its "BM"
  // signature shows.
  const QString intermediate = SettingsFolder() + QStringLiteral("/logo.png");
  QFile kept(intermediate);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.read(2), QByteArray("BM"));
  const auto surface = ReadPictureFile(intermediate, false);
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->size(), QSize(20, 10));
  EXPECT_EQ(surface->pixelColor(5, 5), QColor(Qt::green));
  EXPECT_EQ(surface->pixelColor(15, 5), QColor(128, 128, 128));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("001.bmp"));  // the library was empty
  // The surface, not the dropped picture, is what gets fitted: 20 x 10 at x = 39 on a 98 x 10
  // canvas, grey where the PNG was transparent.
  EXPECT_TRUE(PictureOnWhite(sheet_.headerPicture, *surface, QRect(39, 0, 20, 10)));

  const QImage next = PatternPicture(5, 5, 2);
  // A second logo.png from another folder overwrites the kept BMP and becomes the next entry, 002.
  ASSERT_TRUE(Import(WritePicture(QStringLiteral("logo.png"), next, "PNG")));
  EXPECT_TRUE(SamePixels(*ReadPictureFile(intermediate, false), next));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("002.bmp"));
}

// A file copied from a Windows drive is named in code page 932 ("ロゴ" is 83 8D 83 53): it is
// read by those bytes, and the PNG route keeps its BMP under the name as Qt reads it.
TEST_F(PictureImportTest, FilesNamedInCodePage932Bytes) {
  const QImage picture = PatternPicture(16, 16, 5);
  const struct {
    const char* ending;
    const char* format;
  } cases[] = {{".bmp", "BMP"}, {".png", "PNG"}};
  // Rises by one per case, as each import adds one entry to the library, which starts out empty.
  int entry = 1;
  for (const auto& c : cases) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, c.format));
    // Raw bytes, not a QString: a name starting with 0x83 is not valid UTF-8, and it reaches the
    // file system unchanged.
    const QByteArray name = QByteArray("\x83\x8D\x83S") + c.ending;
    // The file is created under the byte path itself, without Qt's name conversion.
    const NativeFile file(QFile::encodeName(folder_.path()) + '/' + name, bytes);
    ASSERT_TRUE(file.written());

    ASSERT_TRUE(Import(file.path())) << c.ending << ": " << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(sheet_.headerPictureName, HeaderLibrary::EntryName(entry++)) << c.ending;
    EXPECT_TRUE(PictureOnWhite(sheet_.headerPicture, picture, QRect(70, 0, 16, 16))) << c.ending;
  }
  // The BMP kept for the PNG case is found under the name QFile::decodeName makes of those bytes.
  EXPECT_TRUE(ReadPictureFile(SettingsFolder() + u'/' + QFile::decodeName("\x83\x8D\x83S.png"), false));
}

// The BMP kept under the dropped name never replaces the dropped file itself, reached by its
// own path or through a link.
TEST_F(PictureImportTest, PngDroppedFromTheSettingsFolderStaysAsItIs) {
  ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
  // The dropped file lies in the settings folder itself, exactly where the BMP kept for it would
  // be written.
  const QString own = WritePicture(QStringLiteral("config/Ostrel28/own.png"), PatternPicture(6, 4), "PNG");
  // linked.png is a link to own.png, a second route under another name to the same file.
  ASSERT_TRUE(QFile::link(own, SettingsFolder() + QStringLiteral("/linked.png")));
  QFile file(own);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  ASSERT_TRUE(Import(own));
  ASSERT_TRUE(Import(SettingsFolder() + QStringLiteral("/linked.png")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Both imports succeed and add 001 and 002, yet own.png keeps its original bytes.
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("002.bmp"));
}

TEST_F(PictureImportTest, PngThatCannotBeDrawnIsReportedAndChangesNothing) {
  PutNumbers(1, 2);
  QImage picture = PatternPicture(8, 8);
  // A BMP under a .png name fails on the PNG route with the -002 warning, even though
  // ReadPictureFile reads files by their contents.
  const QString bmpNamedPng = WritePicture(QStringLiteral("fake.png"), picture, "BMP");
  EXPECT_FALSE(Import(bmpNamedPng));
  EXPECT_FALSE(Import(Fifo(QStringLiteral("pipe.png")))) << "a FIFO is never waited on";
  // Exactly two warnings, one per failed import, and both identical.
  ASSERT_EQ(prompter_.asked.size(), 2u);
  EXPECT_EQ(prompter_.asked[0], Notice(kMessage002, QStringLiteral("Ostrel[Quenvarアプリ]"), MessageIcon::Warning));
  EXPECT_EQ(prompter_.asked[1], prompter_.asked[0]);
  EXPECT_TRUE(NothingChanged({"001.bmp", "002.bmp"}));
  // No BMP is kept in the settings folder when the PNG could not be drawn.
  EXPECT_FALSE(QFileInfo::exists(SettingsFolder() + QStringLiteral("/fake.png")));
}

TEST_F(PictureImportTest, FilesThatAreNoPictureAreReportedAndChangeNothing) {
  PutNumbers(1, 2);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    PatternPicture(64, 64).save(&buffer, "JPEG");
  }
  // A BMP header that asks for 60000 x 60000 pixels, far beyond the reader's allocation limit.
  QByteArray huge;
  {
    QBuffer buffer(&huge);
    buffer.open(QIODevice::WriteOnly);
    PatternPicture(4, 4).save(&buffer, "BMP");
  }
  const qint32 side = 60000;
  // Bytes 18 and 22 are the info header's width and height fields: 14 bytes of file header plus
  // the 4-byte header size come before them.
  memcpy(huge.data() + 18, &side, 4);
  memcpy(huge.data() + 22, &side, 4);
  // The damaged JPEG keeps a third of the file and zeroes 40 bytes from offset 2, just past the
  // start-of-image marker.
  const std::pair<const char*, QString> cases[] = {
      {"text", WriteBytes(QStringLiteral("notes.txt"), "price list\r\n")},
      {"damaged JPEG", WriteBytes(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 3).replace(2, 40, QByteArray(40, 0)))},
      {"too large", WriteBytes(QStringLiteral("huge.bmp"), huge)},
      {"missing", PathOf(QStringLiteral("gone.jpg"))},
      {"a folder", PathOf(QStringLiteral("見出し画像_Data"))},
      {"a FIFO", Fifo(QStringLiteral("pipe.jpg"))},
  };
  for (const auto& [name, path] : cases) {
    // Cleared for each case, so every case must show exactly one warning of its own.
    prompter_.asked.clear();
    EXPECT_FALSE(Import(path)) << name;
    ASSERT_EQ(prompter_.asked.size(), 1u) << name;
    EXPECT_EQ(prompter_.asked[0], Notice(kMessage001, QStringLiteral("Ostrel[Quenvarアプリ]"), MessageIcon::Warning))
        << name;
    // Every failure leaves the library at 001 and 002, and the sheet at its starting picture.
    EXPECT_TRUE(NothingChanged({"001.bmp", "002.bmp"})) << name;
  }
}

// The library folder cannot be written: the picture is set all the same, without a message.
TEST_F(PictureImportTest, FailedLibraryWriteStillSetsThePicture) {
  // With the library folder gone, writing the entry cannot succeed.
  ASSERT_TRUE(QDir(Folder()).removeRecursively());
  const QImage picture = PatternPicture(98, 10, 4);
  ASSERT_TRUE(Import(WritePicture(QStringLiteral("strip.bmp"), picture, "BMP")));
  EXPECT_TRUE(prompter_.asked.empty());
  // The name the entry would have had is still set, though no file holds it.
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("001.bmp"));
  // 98 x 10 is exactly the strip's shape, so the canvas is the picture itself with no margin and
  // can be compared directly.
  EXPECT_TRUE(SamePixels(sheet_.headerPicture, picture));
}

// The path's own bytes, UTF-8 or not.
TEST(DropTargetFor, TheWindowTheSheetAndTheSampleTakeADropThePickerItsOwnAndNothingElse) {
  using E = DropElement;
  // Each list runs from the element under the pointer outward. A sheet area or the header sample
  // takes the drop for the window, a picker takes it for itself, and a list made only of Other
  // refuses it.
  const std::pair<QList<DropElement>, DropTarget> rows[] = {
      {{}, DropTarget::Window},                                  // the window's own background
      {{E::Other, E::Other, E::SheetArea}, DropTarget::Window},  // a tag's strip, in a tag, in the sheet area
      {{E::HeaderSample}, DropTarget::Window},
      {{E::Other, E::Picker}, DropTarget::Picker},               // a slot of the picker
      {{E::Other}, DropTarget::None},                            // a button, a list, a panel
      {{E::Other, E::Other}, DropTarget::None},
  };
  // The list's size is printed to tell failing rows apart.
  for (const auto& [underPointer, target] : rows) EXPECT_EQ(DropTargetFor(underPointer), target) << underPointer.size();
}

TEST(FirstLocalFile, TakesTheFirstLocalFileOfADrop) {
  // Of several local files, only the first is taken.
  EXPECT_EQ(FirstLocalFile({QUrl(QStringLiteral("file:///tmp/a.png")), QUrl(QStringLiteral("file:///tmp/b.png"))}),
            QByteArray("/tmp/a.png"));
  // A web address is skipped, and the percent-encoded UTF-8 path comes back decoded to its UTF-8
  // bytes.
  EXPECT_EQ(FirstLocalFile({QUrl(QStringLiteral("https://example.com/a.png")),
                            QUrl(QStringLiteral("file:///tmp/%E8%A6%8B%20b.jpg"))}),
            QStringLiteral("/tmp/見 b.jpg").toUtf8());
  // Percent escapes that are not UTF-8 decode to the same raw bytes, not to replacement
  // characters.
  EXPECT_EQ(FirstLocalFile({QUrl::fromEncoded("file:///tmp/%83%8D%83S.png")}), QByteArray("/tmp/\x83\x8D\x83S.png"));
  // No local file, or no URL at all, gives an empty array.
  EXPECT_TRUE(FirstLocalFile({QUrl(QStringLiteral("https://example.com/a.png"))}).isEmpty());
  EXPECT_TRUE(FirstLocalFile({}).isEmpty());
}

}  // namespace
}  // namespace ostrel::testing
