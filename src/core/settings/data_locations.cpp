#include "settings/data_locations.h"

#include "pictures/header_library.h"
#include "settings/settings_files.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ostrel {
namespace {

// A name holding a NUL character (from a damaged path file) names nothing.
bool Exists(const QString& path) {
  return !path.isEmpty() && !path.contains(QChar(0)) && QFileInfo::exists(path);
}

// One level only: the parent must exist.
void CreateFolderIfMissing(const QString& path) {
  if (!Exists(path)) QDir().mkdir(path);
}

constexpr qint64 kMaxPathFileBytes = 64 * 1024;

}  // namespace

QString ResolveSettingsFolder(const QString& appDataFolder, const QString& programFolder) {
  const qsizetype slash = programFolder.lastIndexOf(u'/');
  const QString settingsFolder = appDataFolder + (slash >= 0 ? programFolder.mid(slash) : u'/' + programFolder);
  if (!Exists(appDataFolder)) QDir().mkpath(appDataFolder);
  CreateFolderIfMissing(settingsFolder);
  return settingsFolder;
}

void MigrateSettingsFile(const QString& settingsFolder) {
  if (settingsFolder.size() < 2) return;
  const double n = TextToNumber(settingsFolder.right(2));
  if (n < 28) return;
  const QString stem = settingsFolder.chopped(2);
  QString previousSettingsFolder;
  for (int k = 1; k <= 3; ++k) {
    const QString candidate = stem + FormatNumber(n - k, true);
    if (Exists(candidate)) {
      previousSettingsFolder = candidate;
      break;
    }
  }
  if (previousSettingsFolder.isEmpty()) return;
  const QString current = settingsFolder + QStringLiteral("/ostrel.ini");
  if (Exists(current)) return;
  // Read as a settings file is read: a regular file of at most its size.
  if (const auto bytes = ReadFileBytes(previousSettingsFolder + QStringLiteral("/ostrel.ini"), kMaxSettingsFileBytes)) {
    WriteFileAtomically(current, *bytes);
  }
}

QString ResolveDataParentFolder(const QString& driveRoot) {
  const QString pathFile = driveRoot + QStringLiteral("qvpath.txt");
  if (!Exists(pathFile)) return driveRoot;
  const auto bytes = ReadFileBytes(pathFile, kMaxPathFileBytes);
  if (!bytes) return driveRoot;
  auto firstField = TextFileReader(*bytes).ReadFieldValue();
  if (!firstField) return driveRoot;
  // The path file is the one file a person writes by hand, often with an editor that ends
  // lines with a bare LF: such a line ends there too.
  const qsizetype lineFeed = firstField->indexOf(u'\n');
  if (lineFeed >= 0) {
    firstField->truncate(lineFeed);
    if (firstField->endsWith(u'\r')) firstField->chop(1);
  }
  // Blanks after the final "/" are a slip of the hand: the name still ends with "/".
  const QString unpadded = QString(*firstField).remove(QRegularExpression(QStringLiteral(" +$")));
  if (unpadded.endsWith(u'/')) *firstField = unpadded;
  // A relative name lies beside the path file, not wherever the program was started.
  if (!firstField->isEmpty() && QDir::isRelativePath(*firstField)) firstField->prepend(driveRoot);
  if (!Exists(*firstField)) return driveRoot;
  return *firstField;
}

QString ResolveDataRoot(const QString& dataParentFolder) {
  const QString dataRoot = dataParentFolder + QStringLiteral("Ostrel_Data");
  CreateFolderIfMissing(dataRoot);
  return dataRoot;
}

LibraryPreparation PrepareHeaderLibrary(const QString& dataRoot) {
  const QString library = HeaderLibrary::FolderIn(dataRoot);
  if (Exists(library)) return LibraryPreparation::Present;
  const QString oldLibrary = dataRoot + QStringLiteral("/画像_Data");
  if (Exists(oldLibrary) && QDir().rename(oldLibrary, library)) return LibraryPreparation::Moved;
  QDir().mkdir(library);
  return LibraryPreparation::Created;
}

}  // namespace ostrel
