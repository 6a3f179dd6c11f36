#include "desktop/desktop_system_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace ostrel {

QString DesktopSystemServices::AppDataFolder() {
  const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
  return QDir::homePath() + QStringLiteral("/.config");
}

// The kernel's link to the running executable names it with every link on the way resolved (a
// command link on the PATH leads to the program folder), and needs no Qt application yet.
QString DesktopSystemServices::ExecutableFolder() {
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString DesktopSystemServices::ProgramFolder() { return ExecutableFolder(); }

QString DesktopSystemServices::ExecutableBaseName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString DesktopSystemServices::DriveRoot() {
  QString home = QDir::homePath();
  if (!home.endsWith(u'/')) home += u'/';
  return home;
}

QString DesktopSystemServices::CurrentFolder() { return QDir::currentPath(); }

bool DesktopSystemServices::SetCurrentFolder(const QString& folder) { return QDir::setCurrent(folder); }

bool DesktopSystemServices::OpenWithSystemHandler(const QString& target) {
  const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
  return QDesktopServices::openUrl(url);
}

bool DesktopSystemServices::StartProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace ostrel
