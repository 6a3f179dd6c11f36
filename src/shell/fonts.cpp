#include "shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace ostrel {

void InstallFontSubstitutes() {
  for (const FontSubstitute& entry : kFontSubstitutes) {
    QFont::insertSubstitution(QString::fromUtf16(entry.name), QString::fromUtf16(entry.substitute));
  }
}

QStringList ScreenFontNames() {
  QStringList names;
  QSet<QString> listed;
  const auto add = [&names, &listed](const QString& name) {
    if (!listed.contains(name)) {
      listed.insert(name);
      names.append(name);
    }
  };
  for (QString family : QFontDatabase::families()) {
    // "Nimbus Sans [urw]": the foundry goes, a family shown twice is shown once.
    const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
    if (foundry > 0 && family.endsWith(u']')) family.truncate(foundry);
    add(family);
  }
  // Substituted names come after every installed family; add skips any name already listed.
  for (const FontSubstitute& entry : kFontSubstitutes) {
    if (listed.contains(QString::fromUtf16(entry.substitute))) add(QString::fromUtf16(entry.name));
  }
  return names;
}

}  // namespace ostrel
