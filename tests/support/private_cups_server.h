#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/cups.h>

namespace ostrel::testing {

// A second private CUPS server, started with a sandbox option ("--no-default",
// "--default=QUEUE"): for as long as it lives, libcups in this process and the programs it starts
// ask it instead of the fixture's server. For the printing tests.
class PrivateCupsServer {
 public:
  explicit PrivateCupsServer(const QString& option) {
    QProcess sandbox;
    sandbox.start(kSandbox, {QStringLiteral("start"), folder_.path(), option});
    started_ = sandbox.waitForFinished(30000) && sandbox.exitCode() == 0;
    if (started_) {
      const QByteArray server = sandbox.readAllStandardOutput().trimmed();
      qputenv("CUPS_SERVER", server);
      cupsSetServer(server.constData());
    }
  }
  ~PrivateCupsServer() {
    qputenv("CUPS_SERVER", previous_);
    cupsSetServer(nullptr);  // back to $CUPS_SERVER
    QProcess::execute(kSandbox, {QStringLiteral("stop"), folder_.path()});
  }
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  bool started() const { return started_; }

 private:
  inline static const QString kSandbox = QStringLiteral(OSTREL_TESTS_DIR "/cups/cups-sandbox");
  QTemporaryDir folder_;
  QByteArray previous_ = qgetenv("CUPS_SERVER");
  bool started_ = false;
};

}  // namespace ostrel::testing
