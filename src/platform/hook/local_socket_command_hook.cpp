#include "hook/local_socket_command_hook.h"

#include "channel/command_socket.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

namespace ostrel {
namespace {

// How long a sender may take to send its command.
constexpr int kSendMilliseconds = 5000;

// Senders connected at once; any more are turned away at once, so that a burst of connections
// cannot use up the window's file handles (the server would then stop listening for good).
constexpr int kMaxOpenConnections = 16;

// True when a program already answers on the socket: this one then leaves it alone.
bool Answered(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  // A local connection is taken or refused at once.
  const bool answered = probe.waitForConnected(200);
  probe.abort();
  return answered;
}

}  // namespace

LocalSocketCommandHook::LocalSocketCommandHook(QString programFolderName)
    : programFolderName_(std::move(programFolderName)) {
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { Accept(); });
}

void LocalSocketCommandHook::Install() {
  const QString path = CommandSocketPath(programFolderName_, true);
  if (path.isEmpty() || server_.isListening()) return;
  if (QFileInfo::exists(path) && Answered(path)) return;
  QLocalServer::removeServer(path);  // left behind by a run that did not end
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(path);
}

bool LocalSocketCommandHook::Remove() {
  if (!server_.isListening()) return true;
  const QString path = server_.fullServerName();
  server_.close();
  return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
}

QString LocalSocketCommandHook::socketPath() const {
  return server_.isListening() ? server_.fullServerName() : QString();
}

void LocalSocketCommandHook::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (openConnections_ >= kMaxOpenConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++openConnections_;
    QObject::connect(socket, &QObject::destroyed, &server_, [this] { --openConnections_; });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Read(socket); });
    QTimer::singleShot(kSendMilliseconds, socket, [socket] { socket->abort(); });
    Read(socket);
  }
}

void LocalSocketCommandHook::Read(QLocalSocket* socket) {
  if (socket->property("handled").toBool() || socket->bytesAvailable() < 4) return;
  char header[4];
  socket->peek(header, 4);
  const quint32 length = qFromBigEndian<quint32>(header);
  if (length > kMaxCommandBytes) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < 4 + qint64(length)) return;
  socket->skip(4);
  const QByteArray text = socket->read(length);
  socket->setProperty("handled", true);
  const QPointer<QLocalSocket> stillThere(socket);
  if (text.isEmpty()) {
    if (showRequested) showRequested();
  } else if (received) {
    received(text);
  }
  if (!stillThere) return;
  socket->write(&kCommandDone, 1);
  socket->disconnectFromServer();
}

}  // namespace ostrel
