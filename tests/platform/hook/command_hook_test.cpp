// The window hook on its local socket, with real connections as ostrel-send makes them.
#include "channel/command_socket.h"
#include "hook/local_socket_command_hook.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ostrel::testing {
namespace {

using std::chrono::milliseconds;

// Runs a sender's blocking call on a thread of its own while this thread runs the hook.
template <typename Call>
auto OnAnotherThread(Call call) {
  auto result = std::async(std::launch::async, call);
  while (result.wait_for(milliseconds(0)) != std::future_status::ready) QTest::qWait(10);
  return result.get();
}

class CommandHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    hook_.received = [this](const QByteArray& text) { received_ << text; };
  }
  void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

  QString Folder() const { return runtime_.filePath(QStringLiteral("ostrel")); }

  // Sends raw bytes as a sibling would and waits for the answer: the answer's bytes, or
  // nothing when the program closed the connection without one.
  std::optional<QByteArray> Send(const QByteArray& bytes, const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(1000)) return std::nullopt;
    socket.write(bytes);
    socket.flush();
    QByteArray answer;
    // The hook runs on this thread: its events are processed while waiting.
    for (int i = 0; i < 700 && socket.state() == QLocalSocket::ConnectedState && answer.isEmpty(); ++i) {
      QTest::qWait(10);
      answer += socket.readAll();
    }
    answer += socket.readAll();
    if (answer.isEmpty()) return std::nullopt;
    return answer;
  }

  QTemporaryDir runtime_;
  LocalSocketCommandHook hook_{QStringLiteral("Ostrel28")};
  QList<QByteArray> received_;
};

TEST_F(CommandHookTest, ListensInAFolderOfTheUsersOwnAndAnswersAfterHandling) {
  hook_.Install();
  const QString path = hook_.socketPath();
  ASSERT_EQ(path, Folder() + QStringLiteral("/Ostrel28.socket"));
  struct stat folder {}, socket {};
  ASSERT_EQ(::stat(QFile::encodeName(Folder()).constData(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &socket), 0);
  EXPECT_EQ(socket.st_mode & 077, 0u);

  bool handledBeforeAnswer = false;
  hook_.received = [&](const QByteArray& text) {
    received_ << text;
    handledBeforeAnswer = true;
  };
  EXPECT_EQ(Send(FrameCommand("123_1"), path), QByteArray(1, kCommandDone));
  EXPECT_TRUE(handledBeforeAnswer);
  EXPECT_EQ(Send(FrameCommand("123_1"), path), QByteArray(1, kCommandDone));
  EXPECT_EQ(received_, (QList<QByteArray>{"123_1", "123_1"})) << "the same command twice is handled twice";

  EXPECT_TRUE(hook_.Remove());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(Send(FrameCommand("123_1"), path));
}

TEST_F(CommandHookTest, OversizedSlowAndBrokenMessagesAreCutOff) {
  hook_.Install();
  const QString path = hook_.socketPath();
  QByteArray tooLong(4, 0);
  tooLong[2] = 0x10;  // 4096 + 1 bytes announced
  tooLong[3] = 0x01;
  EXPECT_FALSE(Send(tooLong + QByteArray(5000, 'x'), path));
  EXPECT_TRUE(FrameCommand(QByteArray(kMaxCommandBytes + 1, 'x')).isEmpty());
  EXPECT_FALSE(Send(FrameCommand("123_1").left(6), path)) << "a message cut short is closed after a few seconds";
  EXPECT_TRUE(received_.isEmpty());
  // The program goes on taking commands.
  EXPECT_EQ(Send(FrameCommand(QByteArray(kMaxCommandBytes, '1')), path), QByteArray(1, kCommandDone));
  EXPECT_EQ(received_.size(), 1);
}

// Connections that send nothing are taken only a few at a time: a burst of them cannot use up
// the program's file handles, and once they are gone the hook still listens and answers.
TEST_F(CommandHookTest, ABurstOfSilentConnectionsLeavesTheHookListening) {
  hook_.Install();
  const QString path = hook_.socketPath();
  std::vector<std::unique_ptr<QLocalSocket>> silent;
  for (int i = 0; i < 40; ++i) {  // connected, not yet taken: no events are processed meanwhile
    silent.push_back(std::make_unique<QLocalSocket>());
    silent.back()->connectToServer(path);
    ASSERT_TRUE(silent.back()->waitForConnected(1000));
  }
  // Handles for the hook to take some of them, not all.
  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  tight.rlim_cur = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() + 24;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  QTest::qWait(100);
  silent.clear();
  QTest::qWait(50);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_EQ(Send(FrameCommand("123_1"), path), QByteArray(1, kCommandDone));
}

TEST_F(CommandHookTest, ASecondProgramLeavesTheFirstOneItsSocket) {
  hook_.Install();
  LocalSocketCommandHook second(QStringLiteral("Ostrel28"));
  second.Install();
  EXPECT_TRUE(second.socketPath().isEmpty());
  EXPECT_TRUE(second.Remove());
  EXPECT_EQ(Send(FrameCommand("123_1"), hook_.socketPath()), QByteArray(1, kCommandDone));
}

TEST_F(CommandHookTest, ASocketLeftBehindIsTakenOver) {
  ASSERT_TRUE(QDir().mkdir(Folder()));
  ASSERT_TRUE(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // What a run that did not end leaves: a name that nothing answers on.
  QFile(Folder() + QStringLiteral("/Ostrel28.socket")).open(QIODevice::WriteOnly);
  hook_.Install();
  ASSERT_FALSE(hook_.socketPath().isEmpty());
  EXPECT_EQ(Send(FrameCommand("9_0"), hook_.socketPath()), QByteArray(1, kCommandDone));
}

// What a sender meets: the answer after the command is handled, nothing running, a message the
// program refuses, and a program that takes no command within the sender's limit.
TEST_F(CommandHookTest, TheSenderWaitsForTheAnswerAndTellsWhyThereIsNone) {
  const QString path = Folder() + QStringLiteral("/Ostrel28.socket");
  EXPECT_EQ(SendCommand(path, FrameCommand("123_1"), std::nullopt), SendResult::NoProgram);
  hook_.Install();
  ASSERT_EQ(hook_.socketPath(), path);
  EXPECT_EQ(OnAnotherThread([&] { return SendCommand(path, FrameCommand("123_1"), std::nullopt); }),
            SendResult::Handled);
  EXPECT_EQ(received_, QList<QByteArray>{"123_1"});
  QByteArray tooLong = FrameCommand("1");
  tooLong[2] = 0x10;  // 4096 + 1 bytes announced
  EXPECT_EQ(OnAnotherThread([&] { return SendCommand(path, tooLong, std::nullopt); }), SendResult::NotAnswered);

  // A program that has not yet taken the connection, busy with something else.
  const QString busy = Folder() + QStringLiteral("/Busy.socket");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, QFile::encodeName(busy).constData(), sizeof address.sun_path);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listening, 1), 0);
  EXPECT_EQ(SendCommand(busy, FrameCommand("123_1"), milliseconds(200)), SendResult::TimedOut);
  ::close(listening);
}

// A second start finds the first program and asks it for its window; the request is no key
// command. Another version's program folder has a channel of its own.
TEST_F(CommandHookTest, ASecondStartAsksTheRunningProgramForItsWindow) {
  EXPECT_FALSE(AskRunningProgramToShow(QStringLiteral("Ostrel28")));
  int shown = 0;
  hook_.showRequested = [&] { ++shown; };
  hook_.Install();
  EXPECT_TRUE(OnAnotherThread([] { return AskRunningProgramToShow(QStringLiteral("Ostrel28")); }));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(received_.isEmpty());
  EXPECT_FALSE(AskRunningProgramToShow(QStringLiteral("Ostrel29")));
}

TEST_F(CommandHookTest, AFolderOthersCanEnterIsNotUsed) {
  ASSERT_TRUE(QDir().mkdir(Folder()));
  ASSERT_TRUE(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
  hook_.Install();
  EXPECT_TRUE(hook_.socketPath().isEmpty());
  EXPECT_TRUE(CommandSocketPath(QStringLiteral("Ostrel28"), false).isEmpty());

  const QString elsewhere = runtime_.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkdir(elsewhere));
  ASSERT_TRUE(QDir(Folder()).removeRecursively());
  ASSERT_TRUE(QFile::link(elsewhere, Folder()));
  EXPECT_TRUE(CommandSocketPath(QStringLiteral("Ostrel28"), true).isEmpty()) << "a link is no private folder";
}

// Without a runtime folder the socket's folder lies in the shared temporary folder, where another
// user may have made it first: a program run by root must not take it for its own.
TEST_F(CommandHookTest, AFolderOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user (nobody)";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const QByteArray temporary = qgetenv("TMPDIR");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(runtime_.path()));
  const QString name = QStringLiteral("ostrel-") + QString::number(::geteuid());
  const QByteArray folder = QFile::encodeName(runtime_.filePath(name));
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  ASSERT_EQ(::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid), 0);

  hook_.Install();
  const QString listening = hook_.socketPath();
  const QString found = CommandSocketPath(QStringLiteral("Ostrel28"), false);
  if (temporary.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", temporary);
  EXPECT_TRUE(listening.isEmpty()) << listening.toStdString();
  EXPECT_TRUE(found.isEmpty()) << "ostrel-send would talk to whatever listens there";
}

}  // namespace
}  // namespace ostrel::testing
