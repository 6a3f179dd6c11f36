#pragma once

#include "main_window.h"
#include "support/fake_command_hook.h"
#include "support/fake_printer_service.h"
#include "support/fake_system_services.h"
#include "support/recording_print_surface.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::testing {

// The real main window, started as on a first run with a home folder, a configuration folder
// and a program folder of its own, one A4 printer, and message boxes answered by a script.
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    home_ = root_.filePath(QStringLiteral("home"));
    QDir().mkpath(home_);
    QDir().mkpath(root_.filePath(QStringLiteral("programs/Ostrel28")));
    system_.appDataFolder = root_.filePath(QStringLiteral("config"));
    system_.programFolder = root_.filePath(QStringLiteral("programs/Ostrel28"));
    system_.driveRoot = home_ + u'/';
    system_.currentFolder = system_.programFolder;
    printers_.AddPrinter(QStringLiteral("Office A4"), {{2100, 2970}});
    printers_.current = QStringLiteral("Office A4");

    window_ = std::make_unique<MainWindow>(
        printers_,
        [this](const QString&) {
          ++surfacesMade_;
          return std::make_unique<RecordingPrintSurface>();
        },
        system_, hook_, &prompter_);
    window_->StartUp();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // A named element of the window.
  template <typename T = QWidget>
  T* Find(const QString& name) const {
    T* found = window_->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }

  QTemporaryDir root_;
  QString home_;
  FakeSystemServices system_;
  FakePrinterService printers_;
  FakeCommandHook hook_;
  ScriptedPrompter prompter_;
  std::unique_ptr<MainWindow> window_;
  int surfacesMade_ = 0;  // one a print
};

}  // namespace ostrel::testing
