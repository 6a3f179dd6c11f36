#include "pictures/picture_services.h"

#include "pictures/jpeg_layout.h"
#include "text/text_file.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <climits>
#include <memory>

namespace ostrel {
namespace {

// Of an icon file's pictures, the one whose stated size is nearest the small-icon size, scaled
// to it. Only that one is decoded: a directory may list thousands of large pictures.
QImage SmallIconFrom(QImageReader& reader) {
  int best = -1;
  int bestDistance = INT_MAX;
  const int count = std::max(1, reader.imageCount());
  for (int i = 0; i < count && bestDistance > 0; ++i) {
    if (!reader.jumpToImage(i)) break;
    const QSize stated = reader.size();
    if (!stated.isValid()) continue;
    const int distance = std::abs(stated.width() - kSmallIconSize) + std::abs(stated.height() - kSmallIconSize);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (best < 0 || !reader.jumpToImage(best)) return {};
  const QImage picture = reader.read();
  if (picture.isNull() || picture.size() == QSize(kSmallIconSize, kSmallIconSize)) return picture;
  return picture.scaled(kSmallIconSize, kSmallIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The format of a BMP or PNG file, which Qt reads itself, from its first bytes; empty for any
// other file. Qt finds the format of any other file by loading every image plug-in it has, and
// asks them all about a format it is given unless told not to.
QByteArray BuiltInFormatOf(QIODevice& file) {
  const QByteArray start = file.peek(8);
  if (start.startsWith("BM")) return "bmp";
  if (start == QByteArray("\x89PNG\r\n\x1a\n", 8)) return "png";
  return {};
}

// The format of a picture file, from what it holds: only the formats the program reads. Any
// other (an SVG drawing among them, which would itself open the files it names) is none.
QByteArray PictureFormatOf(QIODevice& file) {
  if (QByteArray builtIn = BuiltInFormatOf(file); !builtIn.isEmpty()) return builtIn;
  const QByteArray found = QImageReader::imageFormat(&file);
  return found == "jpeg" || found == "gif" || found == "ico" ? found : QByteArray();
}

bool TooLargeToReadWhole(QSize size) { return qint64(size.width()) * size.height() > kMaxWholePicturePixels; }

// A JPEG whose decoding stays within the bounds; the file is read from its start again after.
bool JpegWithinBounds(QIODevice& file) {
  const auto layout = ReadJpegLayout(file);
  file.seek(0);
  return layout && layout->size.isValid() && qint64(layout->size.width()) * layout->size.height() <= kMaxJpegPixels &&
         layout->scans <= kMaxJpegScans && layout->scanBlocks <= kMaxJpegScanBlocks &&
         (layout->scans <= 1 ||
          (layout->coefficientBytes <= kMaxJpegCoefficientBytes && file.size() <= kMaxMultiScanJpegBytes));
}

// A picture file opened for reading, upright; its format known from what it holds.
struct PictureFile {
  std::unique_ptr<QFile> file;
  QByteArray format;
  std::unique_ptr<QImageReader> reader;

  bool Turned() const { return reader->transformation() & QImageIOHandler::TransformationRotate90; }
  // Its own size, standing as its orientation tag says; invalid when its header gives none.
  QSize UprightSize() const { return Turned() ? reader->size().transposed() : reader->size(); }
  // Reads it at `size` (upright), stretched; the reader's own scaling.
  QImage ReadAt(QSize size) {
    reader->setScaledSize(Turned() ? size.transposed() : size);
    return reader->read();
  }
};

// The file at this path when it is a picture that can be read within the bounds (a JPEG too
// large to be read whole among them); nothing otherwise.
std::optional<PictureFile> OpenPictureFile(const QByteArray& nativePath) {
  PictureFile picture;
  picture.file = OpenRegularFile(nativePath);
  if (!picture.file || picture.file->size() > kMaxPictureFileBytes) return std::nullopt;
  picture.format = PictureFormatOf(*picture.file);
  if (picture.format.isEmpty() || (picture.format == "jpeg" && !JpegWithinBounds(*picture.file))) return std::nullopt;
  picture.reader = std::make_unique<QImageReader>(picture.file.get(), picture.format);
  picture.reader->setAutoDetectImageFormat(false);
  picture.reader->setAutoTransform(true);
  if (picture.format != "jpeg" && TooLargeToReadWhole(picture.reader->size())) return std::nullopt;
  return picture;
}

// A picture is so many pixels, whatever its file is called: the reader would make one whose
// name ends in "@2x" half as large.
std::optional<QImage> InPixels(QImage picture) {
  if (picture.isNull()) return std::nullopt;
  picture.setDevicePixelRatio(1);
  return picture;
}

}  // namespace

QSize WithinHeaderStrip(QSize own) { return own.boundedTo(kLargestHeaderPicture); }

std::optional<QImage> ReadPictureFile(const QByteArray& nativePath, bool smallIcon, ReducedSize reduced) {
  auto picture = OpenPictureFile(nativePath);
  if (!picture) return std::nullopt;
  if (smallIcon && picture->format == "ico") return InPixels(SmallIconFrom(*picture->reader));
  const QSize own = picture->UprightSize();
  if (TooLargeToReadWhole(own)) return InPixels(picture->ReadAt(reduced(own)));
  return InPixels(picture->reader->read());
}

std::optional<QImage> ReadPictureFile(const QString& path, bool smallIcon, ReducedSize reduced) {
  return ReadPictureFile(QFile::encodeName(path), smallIcon, reduced);
}

std::optional<QImage> ReadPictureFileAt(const QString& path, QSize size) {
  auto picture = OpenPictureFile(QFile::encodeName(path));
  if (!picture || size.isEmpty()) return std::nullopt;
  return InPixels(picture->ReadAt(size));
}

int DCReadPNG(const QByteArray& nativePath, QPainter& deviceContext) {
  auto picture = OpenPictureFile(nativePath);
  if (!picture || picture->format != "png") return 1;
  const auto drawn = InPixels(picture->reader->read());
  if (!drawn) return 1;
  deviceContext.drawImage(0, 0, *drawn);
  return 0;
}

bool WriteBmpFile(const QImage& picture, const QString& path) {
  if (picture.isNull()) return false;
  // A BMP holds no transparency: transparent parts become white, as on the window's surfaces.
  // Drawn pixel for pixel: a picture with a device pixel ratio would otherwise be drawn smaller.
  // An opaque picture is written as it is, without a copy as large.
  QImage opaque = picture;
  opaque.setDevicePixelRatio(1);
  if (opaque.format() != QImage::Format_RGB32) {
    QImage onWhite(opaque.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, opaque);
    painter.end();
    opaque = onWhite;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!opaque.save(&buffer, "BMP")) return false;
  return WriteFileAtomically(path, bytes);
}

}  // namespace ostrel
