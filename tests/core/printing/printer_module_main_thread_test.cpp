// The printers are fetched on a helper thread that begins before the Qt application, as the
// program starts it: the application's thread must still be Qt's main thread.

#include "printing/printer_module.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

bool wrongMainThread = false;

void Catch(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message.contains(QStringLiteral("main() thread"))) wrongMainThread = true;
  std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("CUPS_SERVER", OSTREL_CUPS_DIR "/cups.sock");
  qInstallMessageHandler(Catch);
  ostrel::PreloadedPrinterBackend printers(QStringLiteral(OSTREL_PROGRAM_DIR));
  // The helper is at work by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  QCoreApplication application(argc, argv);
  if (printers.ListPrinters().isEmpty()) {
    std::fprintf(stderr, "FAIL: no printers from the private CUPS server\n");
    return 1;
  }
  if (wrongMainThread || application.thread() != QThread::currentThread()) {
    std::fprintf(stderr, "FAIL: the helper thread became Qt's main thread\n");
    return 1;
  }
  return 0;
}
