/*
 * Builds icons from PNG files pre-rendered at several box sizes and listed in a resource text
 * file. WindowPicture parses that list once into a table keyed by name. Each icon gets a
 * WindowPictureEngine holding a copy of its entries. The engine picks the best box for a requested
 * size, reads that PNG on first use, and scales it down when it is too big. The style derives the
 * disabled and other modes.
 */
#include "window_picture.h"

#include <QApplication>
#include <QFile>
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

class WindowPictureEngine : public QIconEngine {
 public:
  // One pre-rendered file: the box it was drawn for, its resource path, and its pixmap once read.
  struct Drawn {
    QSize box;
    QString file;
    QPixmap picture;  // read when first drawn
  };

  explicit WindowPictureEngine(std::vector<Drawn> drawn) : drawn_(std::move(drawn)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    Drawn* drawn = Best(size);
    if (!drawn) return {};
    QPixmap picture = Picture(*drawn);
    // Pictures are only scaled down, keeping their aspect ratio; a smaller picture comes back at
    // its own size.
    if (Exceeds(picture.size(), size)) picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode != QIcon::Normal && !picture.isNull()) {
      // Disabled and selected looks as the style makes them of any picture.
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
    return picture;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    Drawn* drawn = Best(size);
    if (!drawn) return {};
    const QSize picture = Picture(*drawn).size();
    // The reported size matches what pixmap() returns for the same request. Answering it reads the
    // file if it has not been read yet.
    return Exceeds(picture, size) ? picture.scaled(size, Qt::KeepAspectRatio) : picture;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Pixels are requested at device resolution: a 24x24 rect at ratio 2 asks for 48x48. The
    // pixmap is then tagged with that ratio so it fills the 24x24 logical rect.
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

  bool isNull() override { return drawn_.empty(); }
  QString key() const override { return QStringLiteral("ostrel-window-picture"); }
  QIconEngine* clone() const override { return new WindowPictureEngine(drawn_); }

 private:
  // The picture of the box asked for; else the smallest box that holds the size; else the largest.
  Drawn* Best(const QSize& size) {
    const auto area = [](const Drawn& drawn) { return qint64(drawn.box.width()) * drawn.box.height(); };
    Drawn* smallestHolding = nullptr;
    Drawn* largest = nullptr;
    for (Drawn& drawn : drawn_) {
      // Given boxes 16x16, 24x24 and 48x48: 24x24 returns its own box, 32x32 returns the 48 box as
      // the smallest that holds it, and 64x64 returns the 48 box as the largest.
      if (drawn.box == size) return &drawn;
      const bool holds = drawn.box.width() >= size.width() && drawn.box.height() >= size.height();
      if (holds && (!smallestHolding || area(drawn) < area(*smallestHolding))) smallestHolding = &drawn;
      if (!largest || area(drawn) > area(*largest)) largest = &drawn;
    }
    return smallestHolding ? smallestHolding : largest;
  }

  // A picture larger than the size asked for is fitted into it.
  static bool Exceeds(const QSize& picture, const QSize& size) {
    return picture.width() > size.width() || picture.height() > size.height();
  }

  static const QPixmap& Picture(Drawn& drawn) {
    if (drawn.picture.isNull()) {
      QImageReader reader(drawn.file, "png");
      // The format is fixed to png and detection is off, so only the PNG reader is tried.
      reader.setAutoDetectImageFormat(false);
      drawn.picture = QPixmap::fromImage(reader.read());
    }
    return drawn.picture;
  }

  std::vector<Drawn> drawn_;
};

}  // namespace

QIcon WindowPicture(const QString& name) {
  // The pictures drawn at build time, by the name before their box: read once from their list
  // (":/pictures.txt"), which costs far less than listing the resource folders.
  static const QHash<QString, std::vector<WindowPictureEngine::Drawn>> pictures = [] {
    QHash<QString, std::vector<WindowPictureEngine::Drawn>> byName;
    QFile list(QStringLiteral(":/pictures.txt"));
    // If the list cannot be opened, the table stays empty and every name yields a null QIcon.
    if (!list.open(QIODevice::ReadOnly)) return byName;
    // A line such as ":/toolbar/new-24x24.png" is filed under ":/toolbar/new" with box 24x24.
    // Lines that do not match, blank ones included, are skipped.
    static const QRegularExpression pattern(QStringLiteral("^(.+)-(\\d+)x(\\d+)\\.png$"));
    for (const QByteArray& line : list.readAll().split('\n')) {
      const QString path = QString::fromUtf8(line);
      const QRegularExpressionMatch drawn = pattern.match(path);
      if (drawn.hasMatch()) {
        byName[drawn.captured(1)].push_back({QSize(drawn.captured(2).toInt(), drawn.captured(3).toInt()), path, {}});
      }
    }
    return byName;
  }();
  const auto drawn = pictures.constFind(name);
  if (drawn == pictures.constEnd()) return QIcon();
  // Each call gets a fresh engine with its own copy of the entries. Pixmaps read for one icon stay
  // in that engine, and the static table never holds them.
  return QIcon(new WindowPictureEngine(*drawn));
}

}  // namespace ostrel
