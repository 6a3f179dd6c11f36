/*
 * Carries command messages over a Unix stream socket kept in a per-user private folder.
 * CommandSocketPath picks and checks that folder, FrameCommand puts the length in front of the
 * text, and SendCommand connects, writes the whole message and waits for a one-byte answer, all
 * within one deadline when a limit is given. AskRunningProgramToShow joins them for a second
 * start, sending the empty message.
 */
#include "channel/command_socket.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ostrel {
namespace {

// True when `folder` is a folder (not a link) of this user's that no one else may enter, after
// making it when asked; without `create` a missing folder will do too: nothing listens in it.
bool PrivateFolder(const QString& folder, bool create) {
  const QByteArray path = QFile::encodeName(folder);
  // The result of mkdir is not checked: the lstat below judges whatever stands there, whether it
  // was just made or already existed.
  if (create) ::mkdir(path.constData(), 0700);
  struct stat status {};
  // lstat does not follow links, so a link to a folder fails the directory test below.
  if (::lstat(path.constData(), &status) != 0) return !create && errno == ENOENT;
  // For example, a folder of this user with mode 0700 passes, while 0750 or 0711 fails.
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// How long a second start waits for the running program to take its request.
constexpr std::chrono::seconds kShowRequestLimit{10};

// Closes the socket on every return from SendCommand; copying is deleted, so the descriptor is
// closed only once.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

QString CommandSocketPath(const QString& programFolderName, bool create) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // An unset or relative runtime folder falls back to the temporary folder with the effective uid,
  // e.g. "<temp>/ostrel-1000".
  const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                             ? QDir::cleanPath(runtime) + QStringLiteral("/ostrel")
                             : QDir::tempPath() + QStringLiteral("/ostrel-") + QString::number(::geteuid());
  if (!PrivateFolder(folder, create)) return {};
  return folder + u'/' + programFolderName + QStringLiteral(".socket");
}

QByteArray FrameCommand(const QByteArray& text) {
  // An empty text gives four zero bytes, the show request; "AB" gives 00 00 00 02 41 42.
  if (text.size() > kMaxCommandBytes) return {};
  QByteArray message(4, 0);
  qToBigEndian(static_cast<quint32>(text.size()), message.data());
  return message + text;
}

SendResult SendCommand(const QString& path, const QByteArray& message,
                       std::optional<std::chrono::milliseconds> limit) {
  using Clock = std::chrono::steady_clock;
  // Without a limit the deadline never comes, and poll below waits with -1.
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // The zeroed address keeps the final byte for the terminating zero, so the name must be shorter
  // than sun_path.
  if (name.size() >= qsizetype(sizeof address.sun_path)) return SendResult::NoProgram;
  std::memcpy(address.sun_path, name.constData(), name.size());
  const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return SendResult::NotSent;
  if (limit) {
    // A program that takes no connections (all its places taken) holds connect() up to here.
    const auto micro = std::max<long long>(std::chrono::duration_cast<std::chrono::microseconds>(*limit).count(), 1);
    const timeval wait{static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  }
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // ENOENT means no socket file and ECONNREFUSED means no listener; any other failure, a timeout
    // among them, gives NotSent.
    return errno == ENOENT || errno == ECONNREFUSED ? SendResult::NoProgram : SendResult::NotSent;
  }
  for (qsizetype sent = 0; sent < message.size();) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; after a partial
    // write the loop sends the rest.
    const ssize_t written = ::send(socket.get(), message.constData() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (written < 0 && errno != EINTR) return SendResult::NotSent;
    if (written > 0) sent += written;
  }
  pollfd answer{socket.get(), POLLIN, 0};
  for (;;) {
    int waitMilliseconds = -1;
    if (limit) {
      // Rounded up, so that a fraction of a millisecond left still waits; each retry after EINTR
      // works out the rest from the same deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return SendResult::TimedOut;
      waitMilliseconds = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    const int ready = ::poll(&answer, 1, waitMilliseconds);
    // A closed connection also makes poll return; recv then reads nothing, which gives
    // NotAnswered.
    if (ready > 0) break;
    if (ready < 0 && errno != EINTR) return SendResult::NotAnswered;
  }
  char byte = 0;
  ssize_t read = 0;
  do read = ::recv(socket.get(), &byte, 1, 0);
  while (read < 0 && errno == EINTR);
  if (read != 1) return SendResult::NotAnswered;
  return byte == kCommandDone ? SendResult::Handled : SendResult::UnknownAnswer;
}

bool AskRunningProgramToShow(const QString& programFolderName) {
  const QString path = CommandSocketPath(programFolderName, false);
  if (path.isEmpty()) return false;
  // A program that is busy has the request all the same and shows itself once it is done.
  const SendResult result = SendCommand(path, FrameCommand({}), kShowRequestLimit);
  // TimedOut counts too: the request was delivered, and a busy program acts on it later.
  return result == SendResult::Handled || result == SendResult::TimedOut;
}

}  // namespace ostrel
