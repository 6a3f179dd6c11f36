// ostrel-send: sends one key command to the running program, as a sibling program does, and
// waits until the program has handled it. "ostrel-send 123_1" is Shift+F12.

#include "channel/command_socket.h"
#include "text/cp932.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>

#include <cstdio>

namespace {

using namespace ostrel;

// How long the program may take to handle the command (an import of a large picture).
constexpr int kAnswerMilliseconds = 30000;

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
                     "123_1 is Shift+F12, which imports the picture a sibling left as qvapp5m.sys."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command, for example 123_1."));
  if (!parser.parse(QCoreApplication::arguments())) return Fail(parser.errorText(), 2);
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  const QStringList commands = parser.positionalArguments();
  if (commands.size() != 1) return Fail(QStringLiteral("give exactly one command"), 2);
  const QByteArray message = FrameCommand(EncodeCp932(commands[0]));
  if (message.isEmpty()) {
    return Fail(QStringLiteral("the command is longer than %1 bytes").arg(kMaxCommandBytes), 2);
  }

  const QString programFolderName = QDir(QCoreApplication::applicationDirPath()).dirName();
  const QString path = CommandSocketPath(programFolderName, false);
  if (path.isEmpty()) return Fail(QStringLiteral("no private folder for the program's socket"), 1);
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(2000)) {
    return Fail(QStringLiteral("no program is running to take the command"), 1);
  }
  socket.write(message);
  if (!socket.waitForBytesWritten(5000)) return Fail(QStringLiteral("the command could not be sent"), 1);
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kAnswerMilliseconds)) {
      return Fail(QStringLiteral("the program did not answer"), 1);
    }
  }
  char answer = 0;
  socket.read(&answer, 1);
  if (answer != kCommandDone) return Fail(QStringLiteral("the program gave an unknown answer"), 1);
  return 0;
}
