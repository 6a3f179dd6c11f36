// What one picture may cost to read, in every route a picture file takes: a library entry (at
// start-up), a sheet opened (as ostrel-print opens it), the picker, a drop and the sibling's
// marker picture.
#include "pictures/picture_services.h"

#include "core/pictures/jpeg_builder.h"
#include "core/pictures/picture_test_helpers.h"
#include "document/tag_file.h"
#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "pictures/header_picker.h"
#include "pictures/picture_import.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

constexpr QSize kSlotSize(171, 17);

class PictureBoundsTest : public PictureFolderTest {
 protected:
  void SetUp() override {
    PictureFolderTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(Library()));
    ASSERT_TRUE(QDir().mkpath(PathOf(QStringLiteral("config"))));
  }
  QString Library() const { return PathOf(QStringLiteral("見出し画像_Data")); }

  // The file as the library's entry 001.bmp, whatever it holds.
  void AsFirstEntry(const QString& file) {
    const QString entry = Library() + QStringLiteral("/001.bmp");
    QFile::remove(entry);
    ASSERT_TRUE(QFile::copy(file, entry));
  }

  ScriptedPrompter prompter_;

 public:
  // Each route gives the size of the picture it made of the file, or nothing when it refused it.
  std::optional<QSize> LibraryEntry(const QString& file) {
    AsFirstEntry(file);
    const auto picture = HeaderLibrary(Library()).ReadEntry(QStringLiteral("001.bmp"), true);
    return picture ? std::optional(picture->size()) : std::nullopt;
  }
  std::optional<QSize> OpenedSheet(const QString& file) {
    AsFirstEntry(file);
    TagSheet sheet;
    RecordingSheetEditing editing(&sheet);
    EXPECT_TRUE(LoadSheetFile(QStringLiteral(OSTREL_TESTS_DIR "/support/fixtures/price_sheet.tag"), sheet,
                              HeaderLibrary(Library()), prompter_, editing));
    if (sheet.headerPictureName != QStringLiteral("001.bmp")) return std::nullopt;
    return sheet.headerPicture.size();
  }
  std::optional<QSize> Picker(const QString& file) {
    AsFirstEntry(file);
    HeaderPicker picker;
    picker.SetSlotSize(kSlotSize);
    picker.PointAt(HeaderLibrary(Library()));
    picker.TogglePicker();
    const QImage& slot = picker.slotPicture(0);
    return slot.isNull() ? std::nullopt : std::optional(slot.size());
  }
  std::optional<QSize> Drop(const QString& file) {
    TagSheet sheet;
    const QString settings = PathOf(QStringLiteral("config"));
    const HeaderLibrary library(Library());
    if (!ImportPictureFile(QFile::encodeName(file), PictureImport{settings, library, sheet, prompter_})) return std::nullopt;
    return sheet.headerPicture.size();
  }
  std::optional<QSize> Marker(const QString& file) {
    const auto canvas = FitToHeaderStrip(file);
    return canvas ? std::optional(canvas->size()) : std::nullopt;
  }
};

struct Route {
  const char* name;
  std::optional<QSize> (PictureBoundsTest::*read)(const QString& file);
  QSize photo;  // what it makes of an 8000 x 6000 photo
};

// The photo's canvas: 58800 x 6000 scaled down to 4096 wide. As a header picture the photo is
// stretched to a strip.
const Route kRoutes[] = {
    {"library entry", &PictureBoundsTest::LibraryEntry, QSize(4096, 418)},
    {"sheet opened", &PictureBoundsTest::OpenedSheet, QSize(4096, 418)},
    {"picker", &PictureBoundsTest::Picker, kSlotSize},
    {"drop", &PictureBoundsTest::Drop, QSize(4096, 418)},
    {"marker", &PictureBoundsTest::Marker, QSize(4096, 418)},
};

// A 50 KB file whose frame claims 5790 x 5790 pixels and 5000 scans without data: Qt's reader
// alone goes over 524,176 blocks 5000 times, for half a minute.
TEST_F(PictureBoundsTest, EveryRouteRefusesAJpegOfThousandsOfEmptyScans) {
  const QByteArray bytes = EmptyScansJpeg(QSize(5790, 5790), 5000);
  ASSERT_LT(bytes.size(), 60 * 1024);
  const QString file = WriteBytes(QStringLiteral("scans.jpg"), bytes);
  for (const Route& route : kRoutes) {
    const Watchdog watchdog(10, std::string("reading the file of empty scans by the ") + route.name);
    EXPECT_EQ((this->*route.read)(file), std::nullopt) << route.name;
  }
}

// An 8000 x 6000 photo is too large to be read whole: each route reads it at a fraction of its
// size, no larger than it uses it.
TEST_F(PictureBoundsTest, EveryRouteReadsAPhotoTooLargeToReadWholeReduced) {
  const QString file = WriteBytes(QStringLiteral("photo.jpg"), BlankJpeg(QSize(8000, 6000)));
  for (const Route& route : kRoutes) {
    const Watchdog watchdog(30, std::string("reading the photo by the ") + route.name);
    EXPECT_EQ((this->*route.read)(file), route.photo) << route.name;
  }
  EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join(u'\n').toStdString();
}

// Each bound holds a file at it and refuses one beyond it, whatever else the file is.
TEST_F(PictureBoundsTest, PicturesAreReadUpToEachBoundAndRefusedBeyondIt) {
  QImage one(1, 1, QImage::Format_RGB32);
  one.fill(Qt::red);
  const QString bmp = WritePicture(QStringLiteral("one.bmp"), one, "BMP");
  // The file's bytes, then zeros up to `size`.
  const auto padded = [&](const QString& file, qint64 size) {
    const QString path = file + QString::number(size);
    EXPECT_TRUE(QFile::copy(file, path) && QFile::resize(path, size));
    return path;
  };
  const QString twoScans = WriteBytes(QStringLiteral("two.jpg"), EmptyScansJpeg(QSize(64, 64), 2));
  const QString oneScan = WriteBytes(QStringLiteral("one.jpg"), BlankJpeg(QSize(64, 64)));
  QImage grey(6400, 6400, QImage::Format_Grayscale8);  // 40 Mi pixels, one byte each
  grey.fill(128);
  // 625 x 625 blocks, scanned 85 and 86 times.
  const qint64 scansOfManyBlocks = kMaxJpegScanBlocks / (625 * 625);
  const struct {
    const char* name;
    QString file;
    bool read;
  } cases[] = {
      {"file of the largest size", padded(bmp, kMaxPictureFileBytes), true},
      {"file a byte larger", padded(bmp, kMaxPictureFileBytes + 1), false},
      {"progressive file of the largest size", padded(twoScans, kMaxMultiScanJpegBytes), true},
      {"progressive file a byte larger", padded(twoScans, kMaxMultiScanJpegBytes + 1), false},
      {"file of one scan that size", padded(oneScan, kMaxMultiScanJpegBytes + 1), true},
      {"most scans", WriteBytes(QStringLiteral("a.jpg"), EmptyScansJpeg(QSize(64, 64), kMaxJpegScans)), true},
      {"a scan more", WriteBytes(QStringLiteral("b.jpg"), EmptyScansJpeg(QSize(64, 64), kMaxJpegScans + 1)), false},
      {"scans over too many blocks",
       WriteBytes(QStringLiteral("c.jpg"), EmptyScansJpeg(QSize(5000, 5000), scansOfManyBlocks + 1)), false},
      {"two scans of too many coefficients", WriteBytes(QStringLiteral("d.jpg"), EmptyScansJpeg(QSize(11600, 11600), 2)),
       false},
      {"JPEG of the most pixels", WriteBytes(QStringLiteral("e.jpg"), BlankJpeg(QSize(16384, 16384))), true},
      {"a row more", WriteBytes(QStringLiteral("f.jpg"), BlankJpeg(QSize(16384, 16385))), false},
      {"any other picture too large to read whole", WritePicture(QStringLiteral("grey.png"), grey, "PNG"), false},
  };
  for (const auto& c : cases) {
    const Watchdog watchdog(30, c.name);
    EXPECT_EQ(ReadPictureFile(c.file, true).has_value(), c.read) << c.name;
  }
}

// Left half red, right half blue.
QImage Halves(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width() / 2; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
  }
  return picture;
}

QByteArray Jpeg(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, "JPEG", 95));
  return bytes;
}

bool Reddish(QColor colour) { return colour.red() > 200 && colour.blue() < 60; }
bool Bluish(QColor colour) { return colour.blue() > 200 && colour.red() < 60; }

// A phone holds its photo as the sensor took it, with a tag saying how to turn it: tag 6 turns
// it a quarter clockwise, so the stored left half comes out on top.
TEST_F(PictureBoundsTest, APhotoStandsAsItsOrientationTagSays) {
  const QByteArray stored = Jpeg(Halves(QSize(40, 20)));
  const auto upright = ReadPictureFile(WriteBytes(QStringLiteral("upright.jpg"), WithOrientation(stored, 1)), true);
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->size(), QSize(40, 20));
  EXPECT_TRUE(Reddish(upright->pixelColor(5, 10)) && Bluish(upright->pixelColor(35, 10)));

  const QString turnedFile = WriteBytes(QStringLiteral("turned.jpg"), WithOrientation(stored, 6));
  const auto turned = ReadPictureFile(turnedFile, true);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->size(), QSize(20, 40));
  EXPECT_TRUE(Reddish(turned->pixelColor(10, 5)) && Bluish(turned->pixelColor(10, 35)));
  EXPECT_EQ(ReadPictureFileAt(turnedFile, QSize(30, 10))->size(), QSize(30, 10));

  // Too large to be read whole, a standing photo keeps its own proportions on the canvas.
  const auto canvas =
      FitToHeaderStrip(WriteBytes(QStringLiteral("standing.jpg"), WithOrientation(BlankJpeg(QSize(8000, 6000)), 6)));
  ASSERT_TRUE(canvas);
  const StripFit fit = FitPictureToStrip(QSize(6000, 8000));
  ASSERT_EQ(canvas->size(), fit.canvas);
  int greyColumns = 0;
  for (int x = 0; x < canvas->width(); ++x) greyColumns += canvas->pixelColor(x, fit.canvas.height() / 2) != Qt::white;
  EXPECT_EQ(greyColumns, fit.picture.width());
}

// A picture that can be read whole is, and comes out on its canvas as it always did: read
// whole and scaled down with the canvas.
TEST_F(PictureBoundsTest, APictureThatCanBeReadWholeGivesTheCanvasItAlwaysGave) {
  QImage photo(3000, 2000, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) line[x] = qRgb((x * 7 + y) % 256, (y * 13) % 256, (x ^ y) % 256);
  }
  const QString file = WriteBytes(QStringLiteral("photo.jpg"), Jpeg(photo));
  QImageReader whole(file);
  const auto canvas = FitToHeaderStrip(file);
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(SamePixels(*canvas, FitToHeaderStrip(whole.read())));
}

}  // namespace
}  // namespace ostrel::testing
