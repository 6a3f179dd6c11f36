#pragma once

#include "document/tag_sheet.h"

#include <QString>

#include <optional>

namespace ostrel {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct Message {
  QString text;
  QString title;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  MessageAnswer defaultButton = MessageAnswer::Ok;

  bool operator==(const Message&) const = default;
};

// Modal questions to the user: message boxes and the colour chooser.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MessageAnswer Ask(const Message& message) = 0;
  // The chosen colour, or nothing when the user cancels.
  virtual std::optional<ColourValue> ChooseColour(ColourValue initial) = 0;
};

// A message with one OK button.
inline Message Notice(QString text, QString title, MessageIcon icon) {
  return Message{std::move(text), std::move(title), icon, MessageButtons::Ok, MessageAnswer::Ok};
}

}  // namespace ostrel
