#include "shell/fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace ostrel {

void InstallFontSubstitutes() {
  for (const FontSubstitute& entry : kFontSubstitutes) {
    QFont::insertSubstitution(QString::fromUtf16(entry.name), QString::fromUtf16(entry.substitute));
  }
}

QStringList ScreenFontNames() {
  QStringList names = QFontDatabase::families();
  for (const FontSubstitute& entry : kFontSubstitutes) {
    const QString name = QString::fromUtf16(entry.name);
    if (!names.contains(name) && names.contains(QString::fromUtf16(entry.substitute))) names.append(name);
  }
  return names;
}

}  // namespace ostrel
