#include "pictures/picture_services.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <climits>

#include "text/text_file.h"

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

}  // namespace

std::optional<QImage> ReadPictureFile(const QString& path, bool smallIcon) {
  const auto file = OpenRegularFile(path);
  if (!file) return std::nullopt;
  const QByteArray format = PictureFormatOf(*file);
  if (format.isEmpty()) return std::nullopt;
  QImageReader reader(file.get(), format);
  reader.setAutoDetectImageFormat(false);
  QImage picture;
  if (smallIcon && reader.format() == "ico") {
    picture = SmallIconFrom(reader);
  } else {
    picture = reader.read();
  }
  if (picture.isNull()) return std::nullopt;
  // A picture is so many pixels, whatever its file is called: the reader would make one whose
  // name ends in "@2x" half as large.
  picture.setDevicePixelRatio(1);
  return picture;
}

int DCReadPNG(const QString& path, QPainter& deviceContext) {
  const auto file = OpenRegularFile(path);
  if (!file) return 1;
  QImageReader reader(file.get(), "png");
  reader.setAutoDetectImageFormat(false);
  QImage picture = reader.read();
  if (picture.isNull()) return 1;
  picture.setDevicePixelRatio(1);
  deviceContext.drawImage(0, 0, picture);
  return 0;
}

bool WriteBmpFile(const QImage& picture, const QString& path) {
  if (picture.isNull()) return false;
  // A BMP holds no transparency: transparent parts become white, as on the window's surfaces.
  // Drawn pixel for pixel: a picture with a device pixel ratio would otherwise be drawn smaller.
  QImage source = picture;
  source.setDevicePixelRatio(1);
  QImage opaque(source.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    QPainter painter(&opaque);
    painter.drawImage(0, 0, source);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!opaque.save(&buffer, "BMP")) return false;
  return WriteFileAtomically(path, bytes);
}

}  // namespace ostrel
