#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

// The smallest Qt program that writes a one-page A4 PDF with one line of text, as a yardstick
// for ostrel-print's whole run.
//   minimal_pdf FILE
int main(int argc, char* argv[]) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: minimal_pdf FILE\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  painter.setFont(QFont(QStringLiteral("IPAPGothic"), 20));
  painter.drawText(QPointF(500, 1000), QStringLiteral("北海道産馬鈴薯 198円"));
  return painter.end() ? 0 : 1;
}
