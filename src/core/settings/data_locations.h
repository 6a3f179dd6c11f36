#pragma once

#include <QString>

namespace ostrel {

// The folders the system works in, resolved once at start-up.
struct DataLocations {
  QString settingsFolder;    // per-user, named after the program folder's last component
  QString settingsFilePath;  // chosen when the settings file is read
  QString dataParentFolder;  // ends with "/"
  QString dataRoot;          // sheet files and the header picture library
};

// The application-data folder followed by the program folder's last component ("/Ostrel28");
// the folder is created when missing (the application-data folder too, as a desktop does).
QString ResolveSettingsFolder(const QString& appDataFolder, const QString& programFolder);

// Carries "ostrel.ini" over from the nearest of the three earlier versions' settings folders
// (the folder name's last two digits lowered by 1, 2, 3) when this version has none.
void MigrateSettingsFile(const QString& settingsFolder);

// The data parent folder: the first field of "qvpath.txt" in the drive root when that names
// something that exists, else the drive root (the home folder with a trailing "/").
QString ResolveDataParentFolder(const QString& driveRoot);

// The data parent folder followed directly by "Ostrel_Data"; created when missing.
QString ResolveDataRoot(const QString& dataParentFolder);

enum class LibraryPreparation { Present, Moved, Created };

// Makes sure the header picture library folder exists, giving an old "画像_Data" folder the
// new name when there is one.
LibraryPreparation PrepareHeaderLibrary(const QString& dataRoot);

}  // namespace ostrel
