#include "shell/fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test program runs inside a Qt application, headless, with the program's font
// substitutes in place, as the real program has them.
int main(int argc, char* argv[]) {
  // A home folder of its own, and none of the runner's or the machine's printer choices: libcups
  // would take its default printer from ~/.cups/lpoptions, from lpoptions in its configuration
  // folder (/etc/cups, here an empty one) and from $LPDEST or $PRINTER.
  const QTemporaryDir home;
  if (!home.isValid() || !QDir(home.path()).mkdir(QStringLiteral("cups-client"))) return 1;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("CUPS_SERVERROOT", QFile::encodeName(home.filePath(QStringLiteral("cups-client"))));
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");

  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  ostrel::InstallFontSubstitutes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
