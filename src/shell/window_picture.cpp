/*
 * Builds a QIcon from a folder of PNG files named after a prefix and a box size, such as
 * "close-16x16.png" for the name ".../close". WindowPicture lists each folder once into a static
 * cache, keeps the files whose remainder after the prefix matches the size pattern, and gives
 * their boxes and paths to WindowPictureEngine. The engine reads a file only when a size that
 * picks it is first drawn. It chooses the box through Best and shrinks a picture larger than the
 * request, keeping its aspect. It lets the application style derive the disabled and selected
 * looks.
 */
#include "shell/window_picture.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

#include <vector>

namespace ostrel {
namespace {

// Holds each available box with its file; clone copies the list along with any pictures already
// read.
class WindowPictureEngine : public QIconEngine {
 public:
  struct Drawn {
    QSize box;
    QString file;
    QPixmap picture;  // read when first drawn
  };

  explicit WindowPictureEngine(std::vector<Drawn> drawn) : drawn_(std::move(drawn)) {}

  // Only ever scales down: a picture smaller than the request comes back at its own size and is
  // never enlarged. For example, a 20x20 request with 16x16 and 32x32 boxes picks 32x32 and
  // shrinks it to 20x20.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    Drawn* drawn = Best(size);
    if (!drawn) return {};
    QPixmap picture = Picture(*drawn);
    if (picture.width() > size.width() || picture.height() > size.height()) {
      picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (mode != QIcon::Normal && !picture.isNull()) {
      // Disabled and selected looks as the style makes them of any picture.
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
    return picture;
  }

  // Makes the same choice and shrink as pixmap, so the reported size matches what pixmap returns;
  // the file has to be read to learn its real size, since only the name gives the box.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    Drawn* drawn = Best(size);
    if (!drawn) return {};
    const QSize picture = Picture(*drawn).size();
    return picture.width() > size.width() || picture.height() > size.height()
               ? picture.scaled(size, Qt::KeepAspectRatio)
               : picture;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Pixmaps are asked for in device pixels and tagged with the ratio, so a 16x16 rect at ratio 2
    // draws from a 32x32 pixmap.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> boxes;
    for (const Drawn& drawn : drawn_) boxes << drawn.box;
    return boxes;
  }

  // WindowPicture never builds an engine with no boxes, so this is false for any engine it makes.
  bool isNull() override { return drawn_.empty(); }
  QString key() const override { return QStringLiteral("ostrel-window-picture"); }
  QIconEngine* clone() const override { return new WindowPictureEngine(drawn_); }

 private:
  // The picture of the box asked for; else the smallest box that holds the size; else the largest.
  Drawn* Best(const QSize& size) {
    Drawn* best = nullptr;
    const auto area = [](const QSize& s) { return qint64(s.width()) * s.height(); };
    for (Drawn& drawn : drawn_) {
      if (drawn.box == size) return &drawn;
      const bool holds = drawn.box.width() >= size.width() && drawn.box.height() >= size.height();
      const bool bestHolds = best && best->box.width() >= size.width() && best->box.height() >= size.height();
      // Worked through: asked for 20x20 with boxes 16, 32 and 48 in that order, 16 is taken first,
      // 32 replaces it because it holds, and 48 holds but is larger, so 32 stays. Asked for 64x64,
      // nothing holds, so the largest box, 48, wins.
      if (!best || (holds && (!bestHolds || area(drawn.box) < area(best->box))) ||
          (!holds && !bestHolds && area(drawn.box) > area(best->box))) {
        best = &drawn;
      }
    }
    return best;
  }

  static const QPixmap& Picture(Drawn& drawn) {
    if (drawn.picture.isNull()) {
      // The file is read as PNG without sniffing its content. A read that fails leaves the pixmap
      // null, so the file is tried again at the next draw.
      QImageReader reader(drawn.file, "png");
      reader.setAutoDetectImageFormat(false);
      drawn.picture = QPixmap::fromImage(reader.read());
    }
    return drawn.picture;
  }

  std::vector<Drawn> drawn_;
};

}  // namespace

QIcon WindowPicture(const QString& name) {
  const qsizetype slash = name.lastIndexOf(u'/');
  const QString folder = name.left(slash);
  const QString prefix = name.mid(slash + 1) + u'-';
  // Each folder of pictures is listed once: the window asks for some twenty pictures.
  static QHash<QString, QStringList> listings;
  auto listing = listings.find(folder);
  if (listing == listings.end()) listing = listings.insert(folder, QDir(folder).entryList(QDir::Files));
  static const QRegularExpression boxPattern(QStringLiteral("^-(\\d+)x(\\d+)\\.png$"));
  std::vector<WindowPictureEngine::Drawn> drawn;
  for (const QString& file : *listing) {
    if (!file.startsWith(prefix)) continue;
    // The match starts at the prefix's own hyphen, so "close-16x16.png" is matched as
    // "-16x16.png", while "close-up-16x16.png" fails the pattern and is skipped for the prefix
    // "close-".
    const QRegularExpressionMatch box = boxPattern.match(file.mid(prefix.size() - 1));
    if (box.hasMatch()) {
      drawn.push_back({QSize(box.captured(1).toInt(), box.captured(2).toInt()), folder + u'/' + file, QPixmap()});
    }
  }
  // No matching file gives a null icon rather than an engine with nothing to draw.
  if (drawn.empty()) return QIcon();
  return QIcon(new WindowPictureEngine(std::move(drawn)));
}

}  // namespace ostrel
