#pragma once

#include <QString>

namespace ostrel {

// What an input method has in hand, as the window sees it through its input-method events: the
// word being composed (the pre-edit), and the last word whose composition ended, committed or
// cancelled. An input method may send an ended word once more afterwards: the toolkit commits
// its own copy of a pre-edit when the focus moves, even after the clerk cancelled it, and an
// engine commits what it held when it is reset. Such a repeat arrives with no pre-edit before
// it, and by then the editor may stand on another field: it is dropped.
class Composition {
 public:
  // An input-method event with its commit string and its new pre-edit: true when the event is
  // to be delivered, false when its commit is a repeat of the ended word.
  bool Take(const QString& commit, const QString& preedit);

  // The window committed the pending word itself, before moving the editor on.
  void Finished();

  bool pending() const { return !preedit_.isEmpty(); }
  const QString& preedit() const { return preedit_; }

 private:
  QString preedit_;
  QString ended_;
};

}  // namespace ostrel
