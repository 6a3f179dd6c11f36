#include "pictures/picture_services.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <climits>

#include "shell/text_file.h"

namespace ostrel {
namespace {

// Of an icon file's pictures, the one nearest the small-icon size, scaled to it.
QImage SmallIconFrom(QImageReader& reader) {
  QImage best;
  int bestDistance = INT_MAX;
  for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage frame = reader.read();
    if (frame.isNull()) continue;
    const int distance = std::abs(frame.width() - kSmallIconSize) + std::abs(frame.height() - kSmallIconSize);
    if (distance < bestDistance) {
      best = frame;
      bestDistance = distance;
    }
  }
  if (best.isNull() || best.size() == QSize(kSmallIconSize, kSmallIconSize)) return best;
  return best.scaled(kSmallIconSize, kSmallIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::optional<QImage> ReadPictureFile(const QString& path, bool smallIcon) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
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
