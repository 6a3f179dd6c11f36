#include "shell/fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs inside a Qt application, headless, with the program's font
// substitutes in place, as the real program has them.
int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  ostrel::InstallFontSubstitutes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
