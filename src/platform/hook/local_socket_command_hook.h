#pragma once

#include "services/command_hook.h"

#include <QLocalServer>
#include <QString>

class QLocalSocket;

namespace ostrel {

// The window hook on a local socket in a folder of the user's own (see command_socket.h). Each
// connection may send one command of at most kMaxCommandBytes within a few seconds; anything
// else is cut off, and only a few senders are taken at once. Nothing here waits for a sender.
class LocalSocketCommandHook : public CommandHook {
 public:
  explicit LocalSocketCommandHook(QString programFolderName);

  void Install() override;
  bool Remove() override;

  // Where it listens; empty when it does not.
  QString socketPath() const;

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QString programFolderName_;
  QLocalServer server_;
  int openConnections_ = 0;
};

}  // namespace ostrel
