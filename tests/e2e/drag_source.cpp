// A stand-in for a file manager in the end-to-end tests: a small window at the screen's top-left
// corner that, when the mouse is pressed on it, drags the files named on its command line as a
// file manager does (text/uri-list). It prints "accepts" or "refuses" whenever the window under
// the drag changes its answer (a drop is made only once one has accepted), and "dropped" or
// "ignored" when the drag ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("drag source"));
    setGeometry(0, 0, 120, 120);
    setStyleSheet(QStringLiteral("background: #ffcc00"));
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls_);
    drag->setMimeData(data);
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
      std::printf("%s\n", action == Qt::IgnoreAction ? "refuses" : "accepts");
      std::fflush(stdout);
    });
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("%s\n", action == Qt::IgnoreAction ? "ignored" : "dropped");
    std::fflush(stdout);
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QList<QUrl> urls;
  for (const QString& argument : application.arguments().mid(1)) urls << QUrl::fromLocalFile(argument);
  DragSource source(urls);
  source.show();
  return application.exec();
}
