#pragma once

#include <QByteArray>

#include <functional>

namespace ostrel {

// The window hook: the channel through which sibling programs send the running program key
// commands, as window messages reach a window. Installed first at start-up, removed first at
// shut-down.
class CommandHook {
 public:
  virtual ~CommandHook() = default;
  // Starts receiving commands. A failure is passed over: the program runs without them.
  virtual void Install() = 0;
  // Stops receiving; false when the channel could not be closed.
  virtual bool Remove() = 0;

  // Runs for each command received, with its code page 932 text, to its end before the
  // sender is answered.
  std::function<void(const QByteArray& text)> received;
  // Runs instead when a second start of the program asks for the window (an empty message).
  std::function<void()> showRequested;
};

}  // namespace ostrel
