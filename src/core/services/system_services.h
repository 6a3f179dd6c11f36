#pragma once

#include <QString>
#include <QStringList>

namespace ostrel {

// What the system asks of the operating system and the desktop.
class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // The per-user application-data folder: $XDG_CONFIG_HOME, else ~/.config.
  virtual QString AppDataFolder() = 0;
  // The folder of the running executable, without a trailing "/".
  virtual QString ProgramFolder() = 0;
  // The executable's file name without folder and extension.
  virtual QString ExecutableBaseName() = 0;
  // The drive root's stand-in: the home folder with a trailing "/".
  virtual QString DriveRoot() = 0;
  virtual QString CurrentFolder() = 0;
  virtual bool SetCurrentFolder(const QString& folder) = 0;
  // Opens a file or a web address with the desktop's handler, without waiting. False when the
  // desktop has no handler to hand it to.
  virtual bool OpenWithSystemHandler(const QString& target) = 0;
  // Starts a program without waiting. False when it could not be started.
  virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

}  // namespace ostrel
