#pragma once

#include "services/system_services.h"

namespace ostrel {

// The real operating system and desktop.
class DesktopSystemServices : public SystemServices {
 public:
  // The folder of the running program's executable.
  static QString ExecutableFolder();

  QString AppDataFolder() override;
  QString ProgramFolder() override;
  QString ExecutableBaseName() override;
  QString DriveRoot() override;
  QString CurrentFolder() override;
  bool SetCurrentFolder(const QString& folder) override;
  bool OpenWithSystemHandler(const QString& target) override;
  bool StartProgram(const QString& program, const QStringList& arguments) override;
};

}  // namespace ostrel
