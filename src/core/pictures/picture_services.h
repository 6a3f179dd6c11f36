#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

namespace ostrel {

// The size at which an icon file is read when the small-icon request is given.
inline constexpr int kSmallIconSize = 16;

// The widest canvas a picture gets, over 1100 dpi on the strip: a picture whose canvas would
// be wider is scaled down with it, so that a phone photo does not become a 265 MB entry.
inline constexpr int kMaxStripCanvasWidth = 4096;

// What reading one picture may cost, whatever its file holds: about two seconds and 300 MiB
// at the most on a two-core office computer (bench/picture_cost_bench measures it). The
// decoders' work grows with the file's bytes, with its pixels and, for a JPEG, with the blocks
// each of its scans goes over; a JPEG of more than one scan keeps the coefficients of the
// whole picture meanwhile. Files beyond these bounds are not read.
inline constexpr qint64 kMaxPictureFileBytes = 32 * 1024 * 1024;
// Read whole: 128 MiB at four bytes a pixel, Qt's allocation limit for one picture.
inline constexpr qint64 kMaxWholePicturePixels = 32 * 1024 * 1024;
// A larger JPEG is decoded at a fraction of its size (1/8 at the least), up to this size.
inline constexpr qint64 kMaxJpegPixels = 256 * 1024 * 1024;
// Encoders write up to 10 or 20 scans; thousands of empty ones cost minutes.
inline constexpr int kMaxJpegScans = 100;
inline constexpr qint64 kMaxJpegScanBlocks = 32 * 1024 * 1024;
inline constexpr qint64 kMaxJpegCoefficientBytes = 128 * 1024 * 1024;
// A byte of a progressive file costs several times one of a file of one scan.
inline constexpr qint64 kMaxMultiScanJpegBytes = 16 * 1024 * 1024;

// The most pixels a header picture has use for: those of the widest canvas, whose strip is 9.8
// times as wide as it is high. The header elements and the paper show it stretched to a strip.
inline constexpr QSize kLargestHeaderPicture(kMaxStripCanvasWidth, 418);

// The size a picture too large to be read whole is read at, from its own upright size.
using ReducedSize = QSize (*)(QSize own);

// Each side at most the largest header picture's, stretched as a strip stretches it.
QSize WithinHeaderStrip(QSize own);

// Reads a BMP, JPEG, GIF, icon or PNG file, upright as its orientation tag says. With
// `smallIcon` an icon file is read at the small icon size. A JPEG of more pixels than can be
// read whole is read at the size `reduced` gives for it. Nothing when the file is missing, is no
// such picture or would cost more than the bounds above.
std::optional<QImage> ReadPictureFile(const QByteArray& nativePath, bool smallIcon,
                                      ReducedSize reduced = WithinHeaderStrip);
std::optional<QImage> ReadPictureFile(const QString& path, bool smallIcon, ReducedSize reduced = WithinHeaderStrip);

// The picture of a file as ReadPictureFile reads it (an icon file's first picture), stretched to
// `size` by the file's reader, which decodes a JPEG at a fraction of its size: for showing it
// small.
std::optional<QImage> ReadPictureFileAt(const QString& path, QSize size);

// The PNG reader: draws a PNG file onto the painter's device at its own size from the top-left
// corner. 0 when the picture was drawn, any other value when it could not be read.
int DCReadPNG(const QByteArray& nativePath, QPainter& deviceContext);

// Writes the picture as a BMP file that loads back as the same pixels, replacing any file of
// that name only once the new one is complete. False when it could not be written.
bool WriteBmpFile(const QImage& picture, const QString& path);

}  // namespace ostrel
