#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QPainter;

namespace ostrel {

// The size at which an icon file is read when the small-icon request is given.
inline constexpr int kSmallIconSize = 16;

// Reads a BMP, JPEG, GIF, icon or PNG file. With `smallIcon` an icon file is read at the small
// icon size. Nothing when the file is missing or cannot be read as a picture.
std::optional<QImage> ReadPictureFile(const QString& path, bool smallIcon);

// The PNG reader: draws a PNG file onto the painter's device at its own size from the top-left
// corner. 0 when the picture was drawn, any other value when it could not be read.
int DCReadPNG(const QString& path, QPainter& deviceContext);

// Writes the picture as a BMP file that loads back as the same pixels, replacing any file of
// that name only once the new one is complete. False when it could not be written.
bool WriteBmpFile(const QImage& picture, const QString& path);

}  // namespace ostrel
