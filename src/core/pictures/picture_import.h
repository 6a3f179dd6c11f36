#pragma once

#include "pictures/picture_services.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace ostrel {

class HeaderLibrary;
class Prompter;
struct TagSheet;

// A header strip is 9.8 times as wide as it is high (90.75 mm by 9.26 mm).
inline constexpr double kStripRatio = 9.8;

// How a picture goes on its strip-shaped canvas: the canvas's size and the picture's place
// and size on it (its own size unless the canvas had to be scaled down).
struct StripFit {
  QSize canvas;
  QRect picture;

  bool operator==(const StripFit&) const = default;
};

// The canvas of a picture of `picture` pixels: as wide as the picture and 9.8 times less high
// when the picture is wider than 9.8 : 1 (the ratio compared in single precision), else as high
// as the picture and 9.8 times as wide; the picture centred on it. Every rounding goes to the
// nearest whole number, halves to the even neighbour.
StripFit FitPictureToStrip(QSize picture);

// The strip canvas of a picture: white, with the picture's pixels at their place.
QImage FitToHeaderStrip(const QImage& picture);

// Reads a picture file (an icon at the small-icon size) and makes its strip canvas; nothing
// when the file cannot be read as a picture. A picture too large to be read whole is read at
// the size it has on its canvas.
std::optional<QImage> FitToHeaderStrip(const QByteArray& nativePath);
std::optional<QImage> FitToHeaderStrip(const QString& path);

// A PNG file drawn at its own size on a grey surface whose size is taken from the low 16 bits
// of the width and height its header gives. Nothing when the file is not a PNG or cannot be
// drawn.
std::optional<QImage> ReadPngToSurface(const QByteArray& nativePath);

// Where the PNG route keeps its picture: the settings folder and the dropped file's own name
// (as Qt turns a file name into text: bytes that are no UTF-8 become replacement characters).
QString PngIntermediatePath(const QString& settingsFolder, const QByteArray& droppedPath);

// Stores the canvas as the lowest free entry of the library and makes it the sheet's header
// picture under that name. A failed write is passed over: the picture is set all the same.
void AddToHeaderLibrary(const QImage& canvas, const HeaderLibrary& library, TagSheet& sheet);

// The path of the first local file among dropped addresses, as the file system's own bytes
// (an address carries a name's bytes percent-encoded, which need not be UTF-8); empty when the
// drop carries none.
QByteArray FirstLocalFile(const QList<QUrl>& urls);

// What a dropped picture file lands on, from the element under the pointer outwards.
enum class DropElement { Picker, SheetArea, HeaderSample, Other };
// Where a dropped picture file goes: a drop on the window itself, on the sheet area (its tags,
// header strips and the editor) or on the header sample goes to the window; on the picker, to
// the picker, which closes; on any other element (a panel, a list, a button), nowhere.
enum class DropTarget { None, Window, Picker };
DropTarget DropTargetFor(const QList<DropElement>& underPointer);

// What a picture import reads and changes.
struct PictureImport {
  const QString& settingsFolder;
  const HeaderLibrary& library;
  TagSheet& sheet;
  Prompter& prompter;
};

// A dropped picture file becomes a new library entry and the header picture of all ten tags.
// A file whose name ends in ".png" goes through the PNG reader and is kept as a BMP under its
// own name in the settings folder; any other file is read as a picture. A file that cannot be
// read is reported and nothing changes; false then.
bool ImportPictureFile(const QByteArray& nativePath, const PictureImport& import);

}  // namespace ostrel
