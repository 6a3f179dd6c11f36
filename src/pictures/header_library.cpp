/*
 * Turns picture names into paths in one folder, taking only names that cannot lead out of it or
 * into a subfolder.
 */
#include "pictures/header_library.h"

#include <QFileInfo>

namespace ostrel {

QString HeaderLibrary::FolderIn(const QString& dataRoot) { return dataRoot + QStringLiteral("/見出し画像_Data"); }

bool HeaderLibrary::IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

QString HeaderLibrary::PathOf(const QString& name) const {
  // A library without a folder gives no path for any name, so `Holds` is then false for every
  // name.
  if (!IsPlainFileName(name) || folder_.isEmpty()) return {};
  return folder_ + u'/' + name;
}

bool HeaderLibrary::Holds(const QString& name) const {
  const QString path = PathOf(name);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace ostrel
