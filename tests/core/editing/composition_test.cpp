#include "editing/composition.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

// One input-method event (its commit and its new pre-edit), or the window finishing the
// pending word itself, with whether the event is delivered.
struct Step {
  const char* commit;
  const char* preedit;
  bool delivered = true;
  bool finishedByWindow = false;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

Step Finish() { return Step{"", "", true, true}; }

TEST(CompositionTest, RepeatsOfAnEndedWordAreDroppedAndNothingElse) {
  const std::vector<Case> cases = {
      {"composed and committed with Enter",
       {{"", "り"}, {"", "りんご"}, {"林檎", ""}, {"", "な"}, {"なし", ""}}},
      {"the window commits before moving on; the engine's copy on reset is dropped",
       {{"", "りんご"}, Finish(), {"りんご", "", false}, {"", ""}}},
      {"the toolkit commits its copy as the focus moves; the engine's later one is dropped",
       {{"", "みかｎ"}, {"みかｎ", ""}, {"みかｎ", "", false}}},
      {"cancelled with Escape: the toolkit's stale copy on a focus change is dropped",
       {{"", "なし"}, {"", ""}, {"なし", "", false}}},
      {"a new word clears the ended one",
       {{"", "なし"}, {"", ""}, {"", "な"}, {"なし", ""}}},
      {"direct commits without a pre-edit are all delivered",
       {{"　", ""}, {"　", ""}, {"、", ""}}},
      {"an ended word typed again after another commit is delivered",
       {{"", "あ"}, {"あ", ""}, {"", "い"}, {"い", ""}, {"", "あ"}, {"あ", ""}}},
  };
  for (const Case& c : cases) {
    Composition composition;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.finishedByWindow) {
        // The window commits the pending word itself: that commit is delivered.
        const QString word = composition.preedit();
        EXPECT_TRUE(composition.Take(word, QString())) << c.name;
        composition.Finished();
        EXPECT_FALSE(composition.pending()) << c.name;
        continue;
      }
      EXPECT_EQ(composition.Take(QString::fromUtf8(step.commit), QString::fromUtf8(step.preedit)), step.delivered)
          << c.name << ", step " << i;
      EXPECT_EQ(composition.pending(), *step.preedit != '\0') << c.name << ", step " << i;
    }
  }
}

// The window may finish a word the input method never committed (no platform input method):
// a later commit of it is still a repeat.
TEST(CompositionTest, FinishingAWordNobodyCommittedEndsIt) {
  Composition composition;
  composition.Take(QString(), QStringLiteral("ringo"));
  composition.Finished();
  EXPECT_FALSE(composition.pending());
  EXPECT_FALSE(composition.Take(QStringLiteral("ringo"), QString()));
}

}  // namespace
}  // namespace ostrel
