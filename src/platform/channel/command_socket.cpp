#include "channel/command_socket.h"

#include <QDir>
#include <QtEndian>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {
namespace {

// True when `folder` is a folder (not a link) of this user's that no one else may enter, after
// making it when asked; without `create` a missing folder will do too: nothing listens in it.
bool PrivateFolder(const QString& folder, bool create) {
  const QByteArray path = QFile::encodeName(folder);
  if (create) ::mkdir(path.constData(), 0700);
  struct stat status {};
  if (::lstat(path.constData(), &status) != 0) return !create && errno == ENOENT;
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

}  // namespace

QString CommandSocketPath(const QString& programFolderName, bool create) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                             ? QDir::cleanPath(runtime) + QStringLiteral("/ostrel")
                             : QDir::tempPath() + QStringLiteral("/ostrel-") + QString::number(::geteuid());
  if (!PrivateFolder(folder, create)) return {};
  return folder + u'/' + programFolderName + QStringLiteral(".socket");
}

QByteArray FrameCommand(const QByteArray& text) {
  if (text.size() > kMaxCommandBytes) return {};
  QByteArray message(4, 0);
  qToBigEndian(static_cast<quint32>(text.size()), message.data());
  return message + text;
}

}  // namespace ostrel
