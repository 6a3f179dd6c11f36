#pragma once

#include <QString>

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

 private:
  QString folder_;
};

}  // namespace ostrel
