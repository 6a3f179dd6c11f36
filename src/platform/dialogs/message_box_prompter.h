#pragma once

#include "services/prompter.h"

class QWidget;

namespace ostrel {

// Message boxes and the colour chooser of the desktop, owned by the main window.
class MessageBoxPrompter : public Prompter {
 public:
  explicit MessageBoxPrompter(QWidget* owner) : owner_(owner) {}
  MessageAnswer Ask(const Message& message) override;
  std::optional<ColourValue> ChooseColour(ColourValue initial) override;

 private:
  QWidget* owner_;
};

}  // namespace ostrel
