#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

// The header picture library: numbered picture files in one folder under the data root.
class HeaderLibrary {
 public:
  HeaderLibrary() = default;
  explicit HeaderLibrary(QString folder) : folder_(std::move(folder)) {}

  static QString FolderIn(const QString& dataRoot);

  const QString& folder() const { return folder_; }

  // A name that names a file directly in the folder: not empty, no "/" or "\", not "." or
  // "..", no control characters. Names read from files are used only when they are plain.
  static bool IsPlainFileName(const QString& name);

  // The full path of a plain name in the folder; empty for any other name.
  QString PathOf(const QString& name) const;

  // True when the folder holds a file of exactly this plain name.
  bool Holds(const QString& name) const;

  // The picture of the file of this plain name as a header picture, an icon at the small-icon
  // size when asked: no larger than the largest header picture, stretched down to it as the
  // strips stretch it. Nothing when there is no such file or it cannot be read as a picture.
  std::optional<QImage> ReadEntry(const QString& name, bool smallIcon) const;
  // The same picture stretched to `size`, read at about that size.
  std::optional<QImage> ReadEntryAt(const QString& name, QSize size) const;

  // The name of entry `number`: the number with at least three digits, then ".bmp".
  static QString EntryName(int number);

  // The lowest numbered entry name that nothing in the folder bears yet: gaps left by deleted
  // entries first, and after 999.bmp comes 1000.bmp.
  QString NextFreeName() const;

  // The names of the files directly in the folder, sorted by name, but for names a file of the
  // program cannot hold (see WritesBackWhole); empty when the folder cannot be read.
  QStringList Entries() const;

 private:
  QString folder_;
};

}  // namespace ostrel
