#pragma once

#include "editing/composition.h"

#include <QObject>

namespace ostrel {

// Watches the input method for the whole program, so that a word being composed lands in the
// field where it was typed, once, and never in another field or box: a click anywhere but in
// the text box that composes commits the pending word there first, before the click moves the
// editor; a word that the input method sends again after it was committed or cancelled is
// dropped.
class CompositionGuard : public QObject {
 public:
  explicit CompositionGuard(QObject* parent = nullptr);

  // True while a word is being composed: a number box applies nothing meanwhile.
  bool pending() const { return composition_.pending(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FinishComposition();

  Composition composition_;
};

}  // namespace ostrel
