#include "pictures/header_library.h"

#include "pictures/picture_services.h"
#include "text/text_file.h"

#include <QDir>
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
  if (!IsPlainFileName(name) || folder_.isEmpty()) return {};
  return folder_ + u'/' + name;
}

bool HeaderLibrary::Holds(const QString& name) const {
  const QString path = PathOf(name);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<QImage> HeaderLibrary::ReadEntry(const QString& name, bool smallIcon) const {
  if (!Holds(name)) return std::nullopt;
  auto picture = ReadPictureFile(PathOf(name), smallIcon, WithinHeaderStrip);
  // Every canvas the import makes fits; any other picture in the folder would cost its size
  // again on each strip it is shown on, and in print.
  if (picture && picture->size() != WithinHeaderStrip(picture->size())) {
    *picture = picture->scaled(WithinHeaderStrip(picture->size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return picture;
}

std::optional<QImage> HeaderLibrary::ReadEntryAt(const QString& name, QSize size) const {
  if (!Holds(name)) return std::nullopt;
  return ReadPictureFileAt(PathOf(name), size);
}

QString HeaderLibrary::EntryName(int number) {
  return QStringLiteral("%1.bmp").arg(number, 3, 10, QLatin1Char('0'));
}

QString HeaderLibrary::NextFreeName() const {
  for (int number = 1;; ++number) {
    const QString name = EntryName(number);
    // A dangling link bears the name too: nothing is written through it.
    const QFileInfo entry(PathOf(name));
    if (!entry.exists() && !entry.isSymLink()) return name;
  }
}

QStringList HeaderLibrary::Entries() const {
  if (folder_.isEmpty()) return {};
  QStringList entries = QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  // A name the files cannot hold is not offered: a sheet or the settings would lose it.
  entries.removeIf([](const QString& name) { return !WritesBackWhole(name); });
  return entries;
}

}  // namespace ostrel
