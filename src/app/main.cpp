#include "desktop/desktop_system_services.h"
#include "dialogs/japanese_translation.h"
#include "hook/local_socket_command_hook.h"
#include "main_window.h"
#include "printing/printer_module.h"
#include "shell/fonts.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A termination request from the session, or Ctrl+C in a terminal, closes the window without
// asking, so the settings are written and unsaved edits kept on the way out.
int signalPipe[2];

void ForwardSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void CloseOnTermination(ostrel::MainWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;  // not passed on to started programs
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] { window.CloseBySignal(); });
  struct sigaction action {};
  action.sa_handler = ForwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Work that needs no window runs on a helper thread while Qt starts and the window is built:
  // fontconfig reads its configuration and caches (Qt's font list asks for it soon), then the
  // printing module is loaded and asked for the printers (start-up asks for them later).
  ostrel::PreloadedPrinterBackend printers(ostrel::DesktopSystemServices::ExecutableFolder(), [] { FcInit(); });
  QApplication application(argc, argv);
  // The desktop groups the window under the menu entry; its title stays the caption alone.
  QGuiApplication::setDesktopFileName(QStringLiteral("ostrel"));
  ostrel::InstallFontSubstitutes();
  ostrel::InstallJapaneseTranslation(application);

  ostrel::DesktopSystemServices system;
  const auto surfaceFor = [&printers](const QString& printerName) { return printers.SurfaceFor(printerName); };
  // The window hook listens under the program folder's name, where ostrel-send beside the
  // program looks for it.
  ostrel::LocalSocketCommandHook hook(QDir(system.ProgramFolder()).dirName());
  ostrel::MainWindow window(printers, surfaceFor, system, hook);
  window.StartUp();
  CloseOnTermination(window);
  window.show();
  return application.exec();
}
