#pragma once

#include "services/prompter.h"

#include <deque>
#include <functional>
#include <vector>

namespace ostrel::testing {

// Answers message boxes from a script (the default button when the script is empty) and
// records every message exactly as it was asked.
class ScriptedPrompter : public Prompter {
 public:
  MessageAnswer Ask(const Message& message) override;
  std::optional<ColourValue> ChooseColour(ColourValue initial) override;

  std::deque<MessageAnswer> answers;
  // Runs while a message waits for its answer, as the clerk reads it (a real message box runs
  // the event loop meanwhile).
  std::function<void(const Message&)> whileAsking;
  std::deque<std::optional<ColourValue>> colours;
  std::vector<Message> asked;
  std::vector<ColourValue> colourRequests;

  QStringList texts() const;
};

}  // namespace ostrel::testing
