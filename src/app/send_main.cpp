// ostrel-send: sends one key command to the running program, as a sibling program does, and
// waits until the program has handled it. "ostrel-send 123_1" is Shift+F12.

#include "channel/command_socket.h"
#include "text/cp932.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>

namespace {

using namespace ostrel;

// Exit statuses beside 0 (handled): see the manual page.
constexpr int kFailed = 1;
constexpr int kWrongArguments = 2;
// Status 3 is returned only for SendResult::TimedOut, when the command went out but no answer came
// in time, so a caller can tell it apart from the failures that return 1.
constexpr int kResultUnknown = 3;

// Writes the reason to standard error with the program's prefix and hands the status back, so that
// each failure in main is a single "return Fail(...)".
int Fail(const QString& why, int status) {
  std::fprintf(stderr, "ostrel-send: %s\n", qUtf8Printable(why));
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ostrel-send"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Sends a key command to the running Ostrel of this program folder and waits until it is handled.\n"
                     "A command is a key code, \"_\" and a shift state (1 Shift, 2 Ctrl, 4 Alt added up):\n"
                     "123_1 is Shift+F12, which imports the picture a sibling left as qvapp5m.sys.\n"
                     "A command that begins with \"-\" follows \"--\": ostrel-send -- -1_1."));
  parser.addHelpOption();
  const QCommandLineOption timeout(
      QStringLiteral("timeout"),
      QStringLiteral("Waits at most this long for the answer; then ends with status 3: sent, result unknown."),
      QStringLiteral("seconds"));
  parser.addOption(timeout);
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command, for example 123_1."));
  // parse, unlike process, leaves the exit to this code, so a bad option ends with status 2 and
  // the parser's own message.
  if (!parser.parse(QCoreApplication::arguments())) return Fail(parser.errorText(), kWrongArguments);
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  const QStringList commands = parser.positionalArguments();
  if (commands.size() != 1) return Fail(QStringLiteral("give exactly one command"), kWrongArguments);
  std::optional<std::chrono::milliseconds> limit;
  if (parser.isSet(timeout)) {
    bool number = false;
    const double seconds = parser.value(timeout).toDouble(&number);
    // The negated comparison also turns away a NaN, for which "seconds > 0" is false; "0.5" passes
    // and becomes 500 ms below.
    if (!number || !(seconds > 0 && seconds <= 1e6)) {
      return Fail(QStringLiteral("--timeout takes a number of seconds above 0, up to 1000000"), kWrongArguments);
    }
    limit = std::chrono::milliseconds(std::llround(seconds * 1000));
  }
  // The command is encoded as CP932 before framing; an empty frame is the one sign, reported here,
  // that the encoded command is longer than kMaxCommandBytes.
  const QByteArray message = FrameCommand(EncodeCp932(commands[0]));
  if (message.isEmpty()) {
    return Fail(QStringLiteral("the command is longer than %1 bytes").arg(kMaxCommandBytes), kWrongArguments);
  }

  // The socket path is derived from the name of the folder holding this executable, so the command
  // reaches the program of that same folder.
  const QString programFolderName = QDir(QCoreApplication::applicationDirPath()).dirName();
  const QString path = CommandSocketPath(programFolderName, false);
  if (path.isEmpty()) return Fail(QStringLiteral("no private folder for the program's socket"), kFailed);
  // Each result has its own message; every result other than Handled and TimedOut ends with
  // kFailed.
  switch (SendCommand(path, message, limit)) {
    case SendResult::Handled:
      return 0;
    case SendResult::NoProgram:
      return Fail(QStringLiteral("no program is running to take the command"), kFailed);
    case SendResult::NotSent:
      return Fail(QStringLiteral("the command could not be sent"), kFailed);
    case SendResult::NotAnswered:
      return Fail(QStringLiteral("the program closed the connection without answering"), kFailed);
    case SendResult::UnknownAnswer:
      return Fail(QStringLiteral("the program gave an unknown answer"), kFailed);
    case SendResult::TimedOut:
      return Fail(QStringLiteral("no answer within the time limit: the command was sent, its result is unknown"),
                  kResultUnknown);
  }
  // Reached only if SendCommand returns a value that none of the cases above names.
  return kFailed;
}
