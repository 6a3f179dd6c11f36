// Loaded into the program (LD_PRELOAD) by the input-method test: writes what the input method
// tells the program's widgets, and where the keyboard focus goes, one line each, to the file
// named by OSTREL_IM_LOG. The test waits on these lines for the input method's answers, and shows
// them when a case fails. It only watches: every event goes on unchanged.
//   im WIDGET preedit="..." commit="..." replace=FROM,LENGTH
//   focus-in WIDGET | focus-out WIDGET
// WIDGET is the widget's object name, or its parent's name and its own class ("PictureV/QComboBox").
#include <QCoreApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QWidget>

namespace {

QString NameOf(const QObject* object, bool withParent = true) {
  if (!object->objectName().isEmpty()) return object->objectName();
  const QString own = QString::fromLatin1(object->metaObject()->className());
  const QObject* parent = object->parent();
  return parent && withParent ? NameOf(parent, false) + u'/' + own : own;
}

class InputMethodLog : public QObject {
 public:
  explicit InputMethodLog(const QString& path) : QObject(QCoreApplication::instance()), file_(path) {
    file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::InputMethod: {
        const auto* im = static_cast<QInputMethodEvent*>(event);
        Write(QStringLiteral("im %1 preedit=\"%2\" commit=\"%3\" replace=%4,%5")
                  .arg(NameOf(watched), im->preeditString(), im->commitString())
                  .arg(im->replacementStart())
                  .arg(im->replacementLength()));
        break;
      }
      case QEvent::FocusIn:
        Write(QStringLiteral("focus-in ") + NameOf(watched));
        break;
      case QEvent::FocusOut:
        Write(QStringLiteral("focus-out ") + NameOf(watched));
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Write(const QString& line) { file_.write((line + u'\n').toUtf8()); }

  QFile file_;
};

void Install() {
  const QString path = qEnvironmentVariable("OSTREL_IM_LOG");
  if (!path.isEmpty()) QCoreApplication::instance()->installEventFilter(new InputMethodLog(path));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
