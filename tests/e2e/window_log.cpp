// Loaded into the program (LD_PRELOAD) by the end-to-end tests that need to know what the X
// server cannot tell them: which window is a message box and what it says, where a named widget
// or a message box's button lies in its window, where the keyboard focus went, and what a line
// edit holds once a key typed into it has been handled. It writes one JSON object a line to the
// file named by OSTREL_WINDOW_LOG, and only watches: every event goes on unchanged.
//   {"event": "shown", "window": X_WINDOW_ID, "class": "QMessageBox", "title": "…", "text": "…",
//    "places": {NAME: [X, Y, WIDTH, HEIGHT], …}}        a top-level window shown
//   {"event": "hidden", "window": X_WINDOW_ID, "class": "…", "title": "…"}
//   {"event": "focus-in", "widget": NAME}
//   {"event": "typed", "widget": NAME, "text": "…"}       a line edit as a key is let go
// The places are in pixels from the window's corner: each widget with an object name, and each
// push button by its text (a message box's buttons have no names). The text of "shown" is a
// message box's, empty for other windows.
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

QString NameOf(const QObject* object) {
  if (!object->objectName().isEmpty()) return object->objectName();
  const QString own = QString::fromLatin1(object->metaObject()->className());
  const QObject* parent = object->parent();
  return parent && !parent->objectName().isEmpty() ? parent->objectName() + u'/' + own : own;
}

// Where a widget lies in its window: the window's own place on the screen is the X server's to
// say (when the window is shown, Qt may not have moved it there yet).
QJsonArray PlaceIn(const QWidget* window, const QWidget* widget) {
  const QPoint corner = widget->mapTo(window, QPoint(0, 0));
  return {corner.x(), corner.y(), widget->width(), widget->height()};
}

class WindowLog : public QObject {
 public:
  explicit WindowLog(const QString& path) : QObject(QCoreApplication::instance()), file_(path) {
    file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Show:
        if (widget->isWindow()) Shown(widget);
        break;
      case QEvent::Hide:
        if (widget->isWindow()) {
          Write({{"event", "hidden"}, {"window", double(widget->winId())}, {"class", ClassOf(widget)},
                 {"title", widget->windowTitle()}});
        }
        break;
      case QEvent::FocusIn:
        Write({{"event", "focus-in"}, {"widget", NameOf(widget)}});
        break;
      case QEvent::KeyRelease:
        // The key's press, which the line edit has handled by now, is in its text. The line edit
        // with the keyboard focus: while its completion list is open, the list gets the keys.
        if (const auto* box = qobject_cast<const QLineEdit*>(QApplication::focusWidget())) {
          Write({{"event", "typed"}, {"widget", NameOf(box)}, {"text", box->text()}});
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static QString ClassOf(const QWidget* widget) { return QString::fromLatin1(widget->metaObject()->className()); }

  void Shown(QWidget* window) {
    QJsonObject places;
    for (const QWidget* child : window->findChildren<QWidget*>()) {
      if (!child->isVisibleTo(window)) continue;
      if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_"))) {
        places[child->objectName()] = PlaceIn(window, child);
      } else if (const auto* button = qobject_cast<const QPushButton*>(child)) {
        places[button->text()] = PlaceIn(window, button);
      }
    }
    const auto* box = qobject_cast<const QMessageBox*>(window);
    Write({{"event", "shown"},
           {"window", double(window->winId())},
           {"class", ClassOf(window)},
           {"title", window->windowTitle()},
           {"text", box ? box->text() : QString()},
           {"places", places}});
  }

  void Write(const QJsonObject& line) {
    file_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
  }

  QFile file_;
};

void Install() {
  const QString path = qEnvironmentVariable("OSTREL_WINDOW_LOG");
  if (!path.isEmpty()) QCoreApplication::instance()->installEventFilter(new WindowLog(path));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
