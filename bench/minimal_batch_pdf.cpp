#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <array>
#include <cstdio>

// The smallest Qt program that writes a batch of price tags as a PDF, as a yardstick for
// ostrel-print --table: ten tags an A4 page, each tag's six texts at the places, fonts, sizes
// and colours of the full sheet's tags, centred as the sheet centres them. The texts come ready
// made, one tag a line, its six texts separated by tabs (UTF-8).
//   minimal_batch_pdf TEXTS PDF
namespace {

struct Field {
  const char* family;
  double points;
  bool bold;
  bool underline;
  QRgb colour;
  double top;  // mm from the tag's top edge
  // Centred across [from, from + width] mm of the tag; a width of 0 leaves the text at `from`.
  double from;
  double width;
};

constexpr double kTagWidth = 91.0;
constexpr double kTagHeight = 55.0;
constexpr double kInnerWidth = 90.75;
constexpr std::array<Field, 6> kFields = {{
    {"IPAPGothic", 14, false, false, 0x000000, 12.70, 6.35, 0},
    {"IPAPGothic", 18, true, false, 0xff0000, 19.05, 0, kInnerWidth},
    {"IPAGothic", 10.5, false, false, 0x000000, 27.52, 0, kInnerWidth},
    {"IPAPGothic", 12, false, true, 0x008000, 33.87, 0, kInnerWidth},
    {"IPAPGothic", 10.5, false, false, 0x000000, 42.33, 0, kInnerWidth / 2},
    {"IPAPGothic", 24, true, false, 0x0000ff, 42.33, kInnerWidth / 2, kInnerWidth / 2},
}};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fputs("usage: minimal_batch_pdf TEXTS PDF\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;
  const QStringList tags = QString::fromUtf8(input.readAll()).split(u'\n', Qt::SkipEmptyParts);

  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  const double perMm = writer.resolution() / 25.4;
  std::array<QFont, 6> fonts;
  for (size_t f = 0; f < kFields.size(); ++f) {
    fonts[f] = QFont(QString::fromLatin1(kFields[f].family));
    // Glyph after glyph at their advances, without shaping, as the tags are set.
    fonts[f].setStyleStrategy(QFont::PreferNoShaping);
    fonts[f].setPointSizeF(kFields[f].points);
    fonts[f].setBold(kFields[f].bold);
    fonts[f].setUnderline(kFields[f].underline);
  }
  QPainter painter(&writer);
  for (qsizetype t = 0; t < tags.size(); ++t) {
    if (t > 0 && t % 10 == 0) writer.newPage();
    const int onPage = static_cast<int>(t % 10);
    const double left = (onPage % 2) * kTagWidth;
    const double top = (onPage / 2) * kTagHeight + 0.1;
    const QStringList texts = tags[t].split(u'\t');
    for (size_t f = 0; f < kFields.size() && f < static_cast<size_t>(texts.size()); ++f) {
      const Field& field = kFields[f];
      painter.setFont(fonts[f]);
      painter.setPen(QColor(field.colour));
      const QFontMetricsF metrics(painter.font(), &writer);
      double x = (left + field.from) * perMm;
      if (field.width > 0) x += (field.width * perMm - metrics.horizontalAdvance(texts[f])) / 2;
      painter.drawText(QPointF(x, (top + field.top) * perMm + metrics.ascent()), texts[f]);
    }
  }
  return painter.end() ? 0 : 1;
}
