#include "composition_guard.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>

namespace ostrel {

CompositionGuard::CompositionGuard(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool CompositionGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::InputMethod: {
      const auto* input = static_cast<const QInputMethodEvent*>(event);
      return !composition_.Take(input->commitString(), input->preeditString());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A click inside the composing box is the input method's own (it may pick a segment).
      if (composition_.pending() && watched != QApplication::focusWidget()) FinishComposition();
      break;
    default:
      break;
  }
  return false;
}

void CompositionGuard::FinishComposition() {
  const QString word = composition_.preedit();
  // The platform's way: the input method commits the word and resets its engine.
  QGuiApplication::inputMethod()->commit();
  if (composition_.pending()) {
    // The input method committed nothing: the word goes in as it stands.
    if (QObject* box = QGuiApplication::focusObject()) {
      QInputMethodEvent commit;
      commit.setCommitString(word);
      QCoreApplication::sendEvent(box, &commit);
    }
    QGuiApplication::inputMethod()->reset();
  }
  composition_.Finished();
}

}  // namespace ostrel
