/*
 * Remembers the pre-edit and the last ended word, so that a commit which only re-sends that word
 * can be dropped.
 */
#include "editing/composition.h"

namespace ostrel {

bool Composition::Take(const QString& commit, const QString& preedit) {
  if (!commit.isEmpty() && !pending() && commit == ended_) return false;
  if (!preedit.isEmpty()) {
    // A new composition forgets the ended word, so the same word typed afresh is delivered.
    ended_.clear();
  } else if (pending()) {
    // Committed, or cancelled when nothing was committed.
    ended_ = commit.isEmpty() ? preedit_ : commit;
  }
  preedit_ = preedit;
  return true;
}

void Composition::Finished() {
  if (pending()) ended_ = preedit_;
  preedit_.clear();
}

}  // namespace ostrel
