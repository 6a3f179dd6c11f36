#include "pictures/picture_import.h"

#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "pictures/picture_services.h"
#include "services/prompter.h"
#include "services/window_caption.h"
#include "text/text_file.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

#include <sys/stat.h>

namespace ostrel {
namespace {

int Rounded(double value) { return static_cast<int>(RoundHalfEven(value)); }

const QColor kPngSurfaceGrey(128, 128, 128);

// The system window colour, on which a picture's transparent parts come out.
const QColor kCanvasWhite(255, 255, 255);

// The message for a file the program cannot read; `code` tells the two routes apart.
void ReportUnreadable(Prompter& prompter, const char* code) {
  prompter.Ask(Notice(kWindowCaption + QStringLiteral(" では読み込めないファイルです") + QLatin1String(code),
                      kWindowCaption, MessageIcon::Warning));
}

// True when a surface of this size stays within what the picture reader may allocate.
bool WithinAllocationLimit(int width, int height) {
  const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
  return limit <= 0 || qint64(width) * height * 4 <= limit;
}

// True when both paths lead to one file that exists, through links or not.
bool SameFile(const QByteArray& a, const QByteArray& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

StripFit FitPictureToStrip(QSize picture) {
  const int w = picture.width();
  const int h = picture.height();
  QSize canvas;
  QPoint at;
  // Single precision, so that a picture of exactly 9.8 : 1 is as high as its canvas.
  if (static_cast<float>(w) / static_cast<float>(h) > static_cast<float>(kStripRatio)) {
    canvas = QSize(w, Rounded(w / kStripRatio));
    at = QPoint(0, Rounded((canvas.height() - h) / 2.0));
  } else {
    canvas = QSize(Rounded(h * kStripRatio), h);
    at = QPoint(Rounded((canvas.width() - w) / 2.0), 0);
  }
  if (canvas.width() <= kMaxStripCanvasWidth) return {canvas, QRect(at, picture)};

  // Too wide: canvas and picture scaled down alike, the picture centred again.
  const double factor = double(kMaxStripCanvasWidth) / canvas.width();
  const QSize smallCanvas(kMaxStripCanvasWidth, std::max(1, Rounded(canvas.height() * factor)));
  const QSize smallPicture(std::clamp(Rounded(w * factor), 1, smallCanvas.width()),
                           std::clamp(Rounded(h * factor), 1, smallCanvas.height()));
  const QPoint smallAt(Rounded((smallCanvas.width() - smallPicture.width()) / 2.0),
                       Rounded((smallCanvas.height() - smallPicture.height()) / 2.0));
  return {smallCanvas, QRect(smallAt, smallPicture)};
}

QImage FitToHeaderStrip(const QImage& picture) {
  if (picture.isNull()) return {};
  const StripFit fit = FitPictureToStrip(picture.size());
  QImage canvas(fit.canvas, QImage::Format_RGB32);
  if (canvas.isNull()) return {};
  canvas.fill(kCanvasWhite);
  QPainter painter(&canvas);
  if (fit.picture.size() == picture.size()) {
    painter.drawImage(fit.picture.topLeft(), picture);
  } else {
    painter.drawImage(fit.picture.topLeft(),
                      picture.scaled(fit.picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return canvas;
}

std::optional<QImage> FitToHeaderStrip(const QByteArray& nativePath) {
  const auto picture = ReadPictureFile(nativePath, true, [](QSize own) { return FitPictureToStrip(own).picture.size(); });
  if (!picture) return std::nullopt;
  QImage canvas = FitToHeaderStrip(*picture);
  if (canvas.isNull()) return std::nullopt;
  return canvas;
}

std::optional<QImage> FitToHeaderStrip(const QString& path) { return FitToHeaderStrip(QFile::encodeName(path)); }

std::optional<QImage> ReadPngToSurface(const QByteArray& nativePath) {
  static constexpr unsigned char kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
  const auto file = OpenRegularFile(nativePath);
  if (!file) return std::nullopt;
  const QByteArray head = file->read(24);
  file->close();
  if (head.size() < 24 || !head.startsWith(QByteArrayView(kSignature, sizeof kSignature))) return std::nullopt;
  const auto byte = [&head](int offset) { return static_cast<unsigned char>(head[offset]); };
  const int width = byte(18) * 256 + byte(19);
  const int height = byte(22) * 256 + byte(23);
  if (width == 0 || height == 0 || !WithinAllocationLimit(width, height)) return std::nullopt;

  QImage surface(width, height, QImage::Format_RGB32);
  if (surface.isNull()) return std::nullopt;
  surface.fill(kPngSurfaceGrey);
  QPainter painter(&surface);
  if (DCReadPNG(nativePath, painter) != 0) return std::nullopt;
  painter.end();
  return surface;
}

QString PngIntermediatePath(const QString& settingsFolder, const QByteArray& droppedPath) {
  return settingsFolder + u'/' + QFile::decodeName(droppedPath.mid(droppedPath.lastIndexOf('/') + 1));
}

void AddToHeaderLibrary(const QImage& canvas, const HeaderLibrary& library, TagSheet& sheet) {
  const QString name = library.NextFreeName();
  WriteBmpFile(canvas, library.PathOf(name));
  sheet.SetHeaderPicture(name, canvas);
}

DropTarget DropTargetFor(const QList<DropElement>& underPointer) {
  for (const DropElement element : underPointer) {
    if (element == DropElement::Picker) return DropTarget::Picker;
    if (element == DropElement::SheetArea || element == DropElement::HeaderSample) return DropTarget::Window;
  }
  return underPointer.isEmpty() ? DropTarget::Window : DropTarget::None;
}

QByteArray FirstLocalFile(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  }
  return {};
}

bool ImportPictureFile(const QByteArray& nativePath, const PictureImport& import) {
  std::optional<QImage> canvas;
  if (nativePath.endsWith(".png")) {
    const auto surface = ReadPngToSurface(nativePath);
    if (!surface) {
      ReportUnreadable(import.prompter, "-002");
      return false;
    }
    // The surface is kept as a BMP beside the settings; the canvas is made from the surface
    // itself, which is what that file holds, so a settings folder that cannot be written
    // costs nothing. A PNG dropped from the settings folder itself is not written over.
    const QString intermediate = PngIntermediatePath(import.settingsFolder, nativePath);
    if (!SameFile(QFile::encodeName(intermediate), nativePath)) WriteBmpFile(*surface, intermediate);
    canvas = FitToHeaderStrip(*surface);
  } else {
    canvas = FitToHeaderStrip(nativePath);
  }
  if (!canvas || canvas->isNull()) {
    ReportUnreadable(import.prompter, "-001");
    return false;
  }
  AddToHeaderLibrary(*canvas, import.library, import.sheet);
  return true;
}

}  // namespace ostrel
