// Build tool: draws the window's SVG pictures as PNG pictures, at the sizes the window shows them
// in and at those of finer screens, so that the program reads PNG pictures (which Qt Gui reads
// itself) and loads no SVG plug-in on its way to the first window.
//   ostrel_render_icons OUT_FOLDER SIZES SVG...
// SIZES is a comma-separated list of boxes, "42" or "230x149"; each picture is drawn fitted into
// each box, as QIcon draws an SVG picture for that size, into OUT_FOLDER/NAME-WxH.png (the box).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>

#include <cstdio>

namespace {

// "42" or "230x149"; an empty size for anything else.
QSize ParseBox(const QString& text) {
  static const QRegularExpression box(QStringLiteral("^(\\d+)(?:x(\\d+))?$"));
  const QRegularExpressionMatch match = box.match(text);
  if (!match.hasMatch()) return {};
  const int width = match.captured(1).toInt();
  return QSize(width, match.hasCaptured(2) ? match.captured(2).toInt() : width);
}

int Fail(const QString& message) {
  std::fprintf(stderr, "ostrel_render_icons: %s\n", qUtf8Printable(message));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 4) return Fail(QStringLiteral("usage: ostrel_render_icons OUT_FOLDER SIZES SVG..."));
  const QDir out(arguments[1]);
  if (!out.mkpath(QStringLiteral("."))) return Fail(QStringLiteral("cannot make ") + out.path());
  QList<QSize> boxes;
  for (const QString& text : arguments[2].split(u',')) {
    const QSize box = ParseBox(text);
    if (box.isEmpty()) return Fail(QStringLiteral("not a size: ") + text);
    boxes << box;
  }
  for (const QString& svg : arguments.mid(3)) {
    const QIcon icon(svg);
    for (const QSize& box : boxes) {
      const QPixmap picture = icon.pixmap(box);
      const QString png = out.filePath(
          QStringLiteral("%1-%2x%3.png").arg(QFileInfo(svg).completeBaseName()).arg(box.width()).arg(box.height()));
      if (picture.isNull()) return Fail(QStringLiteral("cannot draw ") + svg);
      if (!picture.save(png, "PNG")) return Fail(QStringLiteral("cannot write ") + png);
    }
  }
  return 0;
}
