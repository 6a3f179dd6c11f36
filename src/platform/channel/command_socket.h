#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace ostrel {

// The local socket through which sibling programs send key commands to the running program, the
// way a window message reaches a window. It lies in a folder only its user can enter: the
// user's runtime folder ($XDG_RUNTIME_DIR) + "/ostrel", else "ostrel-<uid>" in the temporary
// folder; it is named after the program folder ("Ostrel28.socket"), so that each version's
// siblings reach their own program.
//
// A message is a 4-byte length (most significant byte first) and that many bytes: the
// command's text in code page 932. The program handles the command to its end and then answers
// with one byte, kCommandDone. An empty message asks the program to bring its window to the
// front, which a second start of the program does before it ends.

inline constexpr int kMaxCommandBytes = 4096;
inline constexpr char kCommandDone = 0x06;

// The socket's path for the program folder's last component; empty when its folder is not a
// folder of the user's own, closed to everyone else. With `create` the folder is made when
// missing (and must then exist).
QString CommandSocketPath(const QString& programFolderName, bool create);

// A message as it goes over the socket; empty when the text is too long.
QByteArray FrameCommand(const QByteArray& text);

enum class SendResult {
  Handled,        // the program answered kCommandDone
  NoProgram,      // nothing listens on the socket
  NotSent,        // connected to nothing in time, or the message could not be written
  NotAnswered,    // the program closed the connection without an answer
  UnknownAnswer,  // it answered with another byte
  TimedOut,       // sent, and no answer within the limit: the command may yet be handled
};

// Sends a framed message to the program listening on `path` and waits for its answer: without
// a limit, as a sibling's send call waits until the command is handled, or up to `limit`.
SendResult SendCommand(const QString& path, const QByteArray& message,
                       std::optional<std::chrono::milliseconds> limit);

// A second start: asks the program running for this program folder to bring its window to the
// front. True when a running program took the request, and this one may end.
bool AskRunningProgramToShow(const QString& programFolderName);

}  // namespace ostrel
