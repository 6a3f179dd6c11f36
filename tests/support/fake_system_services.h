/*
 * Fake system services that return the folders a test writes into its public fields and log each
 * target opened and each program started. Whether those two calls succeed is set by openSucceeds
 * and startSucceeds. SetCurrentFolder always succeeds and changes what CurrentFolder returns.
 */
#pragma once

#include "services/system_services.h"

#include <utility>
#include <vector>

namespace ostrel::testing {

// A desktop whose folders the test chooses, and which records what it is asked to open or start.
class FakeSystemServices : public SystemServices {
 public:
  QString AppDataFolder() override { return appDataFolder; }
  QString ProgramFolder() override { return programFolder; }
  QString ExecutableBaseName() override { return executableBaseName; }
  QString DriveRoot() override { return driveRoot; }
  QString CurrentFolder() override { return currentFolder; }
  bool SetCurrentFolder(const QString& folder) override {
    currentFolder = folder;
    return true;
  }
  bool OpenWithSystemHandler(const QString& target) override {
    opened << target;
    return openSucceeds;
  }
  bool StartProgram(const QString& program, const QStringList& arguments) override {
    started.emplace_back(program, arguments);
    return startSucceeds;
  }

  // Empty until the test sets it.
  QString appDataFolder;
  QString programFolder;
  QString executableBaseName = QStringLiteral("ostrel");
  QString driveRoot;
  QString currentFolder;
  bool startSucceeds = true;
  bool openSucceeds = true;
  QStringList opened;
  // Every StartProgram call in order, including the ones reported as failed.
  std::vector<std::pair<QString, QStringList>> started;
};

}  // namespace ostrel::testing
