/*
 * Each request is logged first, then answered from the front of its script queue.
 */
#include "support/scripted_prompter.h"

namespace ostrel::testing {

MessageAnswer ScriptedPrompter::Ask(const Message& message) {
  asked.push_back(message);
  if (whileAsking) whileAsking(message);
  // whileAsking has already run; an exhausted script answers with the message's default button.
  if (answers.empty()) return message.defaultButton;
  const MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<ColourValue> ScriptedPrompter::ChooseColour(ColourValue initial) {
  colourRequests.push_back(initial);
  // Both an exhausted script and a scripted nullopt answer as a cancelled choice.
  if (colours.empty()) return std::nullopt;
  const auto colour = colours.front();
  colours.pop_front();
  return colour;
}

QStringList ScriptedPrompter::texts() const {
  QStringList result;
  for (const Message& message : asked) result << message.text;
  return result;
}

}  // namespace ostrel::testing
