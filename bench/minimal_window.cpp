#include <QApplication>
#include <QWidget>

// The smallest Qt program that shows a titled window, as a yardstick for start-up time.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal Window"));
  window.resize(800, 600);
  window.show();
  return application.exec();
}
