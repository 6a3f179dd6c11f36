#include "channel/command_socket.h"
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

// A second start's request: the window comes out of the task bar and to the front, and a message
// box it has open (start-up's, before the window is shown) in front of it.
void BringToFront(QWidget& window) {
  if (window.isVisible()) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
  }
  if (QWidget* message = QApplication::activeModalWidget()) {
    message->raise();
    message->activateWindow();
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // One window per program folder, as desktop programs of one window go: a second start brings
  // the running program's window to the front and ends.
  const QString programFolderName = QDir(ostrel::DesktopSystemServices::ExecutableFolder()).dirName();
  if (ostrel::AskRunningProgramToShow(programFolderName)) return 0;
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
  ostrel::LocalSocketCommandHook hook(programFolderName);
  ostrel::MainWindow window(printers, surfaceFor, system, hook, nullptr,
                           [&printers](ostrel::PaperCode code) { return printers.PreviewPaperFor(code); });
  hook.showRequested = [&window] { BringToFront(window); };
  window.StartUp();
  CloseOnTermination(window);
  window.show();
  return application.exec();
}
