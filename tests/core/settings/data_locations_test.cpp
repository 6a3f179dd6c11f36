/*
 * Tests how the program finds its folders. ResolveSettingsFolder builds a folder under the
 * app-data path, named after the program folder's last part, and creates it. MigrateSettingsFile
 * copies ostrel.ini into a settings folder from a near sibling with a lower number.
 * ResolveDataParentFolder reads the first field of qvpath.txt under the drive root to pick where
 * Ostrel_Data goes, and ResolveDataRoot creates that single folder. PrepareHeaderLibrary makes
 * sure the header picture library exists. Each test builds its own tree in a TempFolder.
 */
#include "settings/data_locations.h"

#include "support/shell_testing.h"
#include "text/cp932.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::ContentOf;
using testing::TempFolder;

// ---------------------------------------------------------------------------------------------
// ResolveSettingsFolder

TEST(ResolveSettingsFolderTest, NamedAfterTheProgramFolderAndCreatedWithItsParent) {
  // `.config` does not exist yet, so the call must create the parent as well as the settings
  // folder.
  TempFolder root;
  const QString appData = root.Path("home/.config");  // missing, as on a new account
  const QString folder = ResolveSettingsFolder(appData, QStringLiteral("/opt/shop apps/Tags28"));
  // Only the last part "Tags28" is used; the blank in the program folder's parent makes no
  // difference.
  EXPECT_EQ(folder, appData + QStringLiteral("/Tags28"));
  EXPECT_TRUE(QFileInfo(folder).isDir());

  // A second start finds it and leaves what it holds alone.
  root.WriteFile("home/.config/Tags28/ostrel.ini", "keep");
  // A different program path with the same last part gives the same folder, and the file inside is
  // kept.
  EXPECT_EQ(ResolveSettingsFolder(appData, QStringLiteral("/elsewhere/Tags28")), folder);
  EXPECT_EQ(ContentOf(folder + QStringLiteral("/ostrel.ini")), QByteArray("keep"));
}

TEST(ResolveSettingsFolderTest, AFileOfThatNameCountsAsPresent) {
  TempFolder root;
  root.MakeFolder("config");
  root.WriteFile("config/Ostrel28", "not a folder");
  // A plain file with that name is returned as the folder and is not replaced.
  EXPECT_EQ(ResolveSettingsFolder(root.Path("config"), QStringLiteral("/usr/lib/Ostrel28")),
            root.Path("config/Ostrel28"));
  EXPECT_EQ(ContentOf(root.Path("config/Ostrel28")), QByteArray("not a folder"));
}

// ---------------------------------------------------------------------------------------------
// MigrateSettingsFile

class MigrateSettingsFileTest : public ::testing::Test {
 protected:
  // A settings folder of that name; with `ini`, holding a settings file.
  QString Folder(const QString& name, const char* ini = nullptr) {
    // MakeFolder returns the folder's full path; the settings file, when asked for, goes inside
    // it.
    const QString folder = root_.MakeFolder(QStringLiteral("config/") + name);
    if (ini) root_.WriteFile(QStringLiteral("config/") + name + QStringLiteral("/ostrel.ini"), ini);
    return folder;
  }
  // nullopt when the folder holds no settings file.
  std::optional<QByteArray> Settings(const QString& name) {
    return ContentOf(root_.Path(QStringLiteral("config/") + name + QStringLiteral("/ostrel.ini")));
  }

  TempFolder root_;
};

// Tags29 exists without a settings file, and that ends the search, so Tags28's file is never
// reached.
TEST_F(MigrateSettingsFileTest, SearchStopsAtTheNearestEarlierFolder) {
  const QString current = Folder("Tags30");
  Folder("Tags29");
  Folder("Tags28", "from 28");
  MigrateSettingsFile(current);
  EXPECT_EQ(Settings("Tags30"), std::nullopt);
  EXPECT_EQ(Settings("Tags28"), QByteArray("from 28"));
}

// Tags27 does not exist, so it is skipped; Tags26 is the next candidate and supplies the file
// before Tags25 is looked at.
TEST_F(MigrateSettingsFileTest, CandidatesAreTriedNearestFirst) {
  const QString current = Folder("Tags28");
  Folder("Tags26", "from 26");
  Folder("Tags25", "from 25");
  MigrateSettingsFile(current);
  EXPECT_EQ(Settings("Tags28"), QByteArray("from 26"));
}

// For 28, the candidates are 27, 26 and 25, so Tags25, the third, is still used. Shop24 would be
// the fourth, so Shop28 gets nothing.
TEST_F(MigrateSettingsFileTest, ThreeCandidatesOnly) {
  const QString current = Folder("Tags28");
  Folder("Tags25", "from 25");
  MigrateSettingsFile(current);
  EXPECT_EQ(Settings("Tags28"), QByteArray("from 25"));

  const QString other = Folder("Shop28");
  Folder("Shop24", "from 24");
  MigrateSettingsFile(other);
  EXPECT_EQ(Settings("Shop28"), std::nullopt);
}

// A settings file that is already there stops the copy.
TEST_F(MigrateSettingsFileTest, OwnSettingsFileIsNeverReplaced) {
  const QString current = Folder("Tags28", "mine");
  Folder("Tags27", "older");
  MigrateSettingsFile(current);
  EXPECT_EQ(Settings("Tags28"), QByteArray("mine"));
}

// The printer-name file beside the old settings file stays behind.
TEST_F(MigrateSettingsFileTest, OnlyTheSettingsFileIsCarriedOver) {
  const QString current = Folder("Tags28");
  Folder("Tags27", "older");
  root_.WriteFile("config/Tags27/qvprtostrel", "Printer\r\n");
  MigrateSettingsFile(current);
  EXPECT_EQ(Settings("Tags28"), QByteArray("older"));
  EXPECT_EQ(QDir(current).entryList(QDir::Files), QStringList{"ostrel.ini"});
}

// 27 is below 28, so even an older folder with a settings file is ignored.
TEST_F(MigrateSettingsFileTest, NoMigrationBelow28OrWithoutDigits) {
  const QString v27 = Folder("Tags27");
  Folder("Tags26", "from 26");
  MigrateSettingsFile(v27);
  EXPECT_EQ(Settings("Tags27"), std::nullopt);

  // "A8" is no number, whatever folders lie near the name.
  const QString lettered = Folder("ShopA8");
  // These folders hold files that some reading of "A8" might point to; the expectation below shows
  // none of them is copied.
  Folder("ShopA7", "from A7");
  Folder("Shop7", "from 7");
  Folder("Shop-1", "from -1");
  MigrateSettingsFile(lettered);
  EXPECT_EQ(Settings("ShopA8"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// ResolveDataParentFolder and ResolveDataRoot

class DataRootTest : public ::testing::Test {
 protected:
  // The drive root is passed with a final "/" because ResolveDataRoot appends "Ostrel_Data" with
  // no separator.
  QString DriveRoot() const { return root_.Path() + u'/'; }
  void WritePathFile(const QString& firstLine) const {
    // The path file is written as its first line in CP932, ending in CR LF.
    root_.WriteFile(QStringLiteral("qvpath.txt"), EncodeCp932(firstLine) + "\r\n");
  }

  TempFolder root_;
};

TEST_F(DataRootTest, WithoutPathFileTheDriveRootHoldsTheDataRoot) {
  const QString parent = ResolveDataParentFolder(DriveRoot());
  // Without qvpath.txt, the drive root itself is the parent.
  EXPECT_EQ(parent, DriveRoot());
  const QString dataRoot = ResolveDataRoot(parent);
  EXPECT_EQ(dataRoot, DriveRoot() + QStringLiteral("Ostrel_Data"));
  EXPECT_TRUE(QFileInfo(dataRoot).isDir());
}

TEST_F(DataRootTest, PathFileEndingInSlashNamesTheParent) {
  const QString shop = root_.MakeFolder("Shop") + u'/';
  WritePathFile(shop);
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), shop);
  EXPECT_EQ(ResolveDataRoot(shop), shop + QStringLiteral("Ostrel_Data"));
  EXPECT_TRUE(QFileInfo(shop + QStringLiteral("Ostrel_Data")).isDir());
  // The data root is made only in the folder the path file names, and nothing is made at the drive
  // root.
  EXPECT_FALSE(QFileInfo::exists(DriveRoot() + QStringLiteral("Ostrel_Data")));
}

TEST_F(DataRootTest, PathFileWithoutFinalSlashIsUsedAsWritten) {
  const QString shop = root_.MakeFolder("x/Shop");
  WritePathFile(shop);
  const QString parent = ResolveDataParentFolder(DriveRoot());
  EXPECT_EQ(parent, shop);
  // "x/Shop" plus "Ostrel_Data" gives "x/ShopOstrel_Data", a sibling of Shop rather than a folder
  // inside it.
  EXPECT_EQ(ResolveDataRoot(parent), root_.Path("x/ShopOstrel_Data"));
  EXPECT_TRUE(QFileInfo(root_.Path("x/ShopOstrel_Data")).isDir());
}

// A relative first field names a folder beside the path file, wherever the program was started.
TEST_F(DataRootTest, RelativePathFileIsTakenFromTheHomeFolder) {
  TempFolder elsewhere;
  elsewhere.MakeFolder("only-here");
  // The working directory is moved elsewhere to show that relative names are not resolved against
  // it.
  const QString started = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.Path()));
  root_.MakeFolder("rel");
  WritePathFile(QStringLiteral("rel/"));
  const QString relative = ResolveDataParentFolder(DriveRoot());
  WritePathFile(QStringLiteral("only-here/"));
  // "only-here/" exists only under the working directory, not beside the path file, so this falls
  // back to the drive root.
  const QString notBesideIt = ResolveDataParentFolder(DriveRoot());
  WritePathFile(QStringLiteral("."));
  const QString dot = ResolveDataParentFolder(DriveRoot());
  // Restored before the checks, so a failed expectation cannot leave later tests in the wrong
  // directory.
  QDir::setCurrent(started);
  EXPECT_EQ(relative, DriveRoot() + QStringLiteral("rel/"));
  EXPECT_EQ(notBesideIt, DriveRoot());
  // "." has no final "/", so it is appended to the drive root as written.
  EXPECT_EQ(dot, DriveRoot() + QStringLiteral("."));
}

// People edit the file by hand: blanks after the final "/" do not count.
TEST_F(DataRootTest, BlanksAfterTheFinalSlashAreLeftOut) {
  const QString shop = root_.MakeFolder("Shop") + u'/';
  WritePathFile(shop + QStringLiteral("   "));
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), shop);
  root_.MakeFolder("Shop  ");  // blanks that are part of a name without a final "/" stay
  WritePathFile(root_.Path("Shop  "));
  // With no final "/" the trailing blanks are part of the name, and the folder "Shop  " is
  // matched.
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), root_.Path("Shop  "));
}

TEST_F(DataRootTest, PathFileNamingNothingFallsBackToTheDriveRoot) {
  // A drive-letter path, a folder that does not exist, and an empty field all lead back to the
  // drive root.
  for (const QString& firstField : {QStringLiteral("D:\\Shop\\"), root_.Path("gone/"), QString()}) {
    WritePathFile(firstField);
    EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), DriveRoot()) << firstField.toStdString();
  }
}

TEST_F(DataRootTest, OnlyThePathFilesFirstFieldIsRead) {
  const QString shop = root_.MakeFolder("店舗/本店") + u'/';
  const QString other = root_.MakeFolder("other") + u'/';
  // The leading blanks are skipped, the CP932 name is decoded, the comma ends the field, and the
  // second line is never read.
  root_.WriteFile("qvpath.txt", "  " + EncodeCp932(shop) + "," + other.toUtf8() + "\r\n" + other.toUtf8() + "\r\n");
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), shop);

  const QString spaced = root_.MakeFolder("my shop") + u'/';
  // Quotes around the field are removed, so a name containing a blank still works.
  root_.WriteFile("qvpath.txt", "\"" + spaced.toUtf8() + "\"\r\n");
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), spaced);
}

TEST_F(DataRootTest, PathFileWithBareLineFeedsAsEditorsWriteIt) {
  const QString shop = root_.MakeFolder("Shop") + u'/';
  root_.WriteFile("qvpath.txt", shop.toUtf8() + "\n");
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), shop);
  root_.WriteFile("qvpath.txt", shop.toUtf8() + "\nsecond line\r\n");
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), shop);
  // The lone CR stays at the end of the name, no such folder exists, and the result falls back to
  // the drive root.
  root_.WriteFile("qvpath.txt", shop.toUtf8() + "\r\r\n");  // a CR alone is part of the name
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), DriveRoot());
}

TEST_F(DataRootTest, UnreadablePathFileFallsBackToTheDriveRoot) {
  // A folder named qvpath.txt cannot be read as a file, so the drive root is used.
  root_.MakeFolder("qvpath.txt");
  EXPECT_EQ(ResolveDataParentFolder(DriveRoot()), DriveRoot());
}

TEST_F(DataRootTest, DataRootIsCreatedOneLevelOnly) {
  const QString missingParent = root_.Path("no/such/");
  // The path is returned, but neither "no" nor "no/such" is created.
  EXPECT_EQ(ResolveDataRoot(missingParent), missingParent + QStringLiteral("Ostrel_Data"));
  EXPECT_FALSE(QFileInfo::exists(root_.Path("no")));

  // An existing data root is kept with what it holds.
  root_.WriteFile("Ostrel_Data/sheet", "kept");
  EXPECT_EQ(ResolveDataRoot(DriveRoot()), root_.Path("Ostrel_Data"));
  EXPECT_EQ(ContentOf(root_.Path("Ostrel_Data/sheet")), QByteArray("kept"));
}

// ---------------------------------------------------------------------------------------------
// PrepareHeaderLibrary

TEST(PrepareHeaderLibraryTest, PresentMovedOrCreated) {
  TempFolder root;
  const QString dataRoot = root.MakeFolder("Ostrel_Data");
  const QString library = dataRoot + QStringLiteral("/見出し画像_Data");
  const QString oldLibrary = dataRoot + QStringLiteral("/画像_Data");

  // With neither library present, an empty new library is created.
  EXPECT_EQ(PrepareHeaderLibrary(dataRoot), LibraryPreparation::Created);
  EXPECT_TRUE(QFileInfo(library).isDir());
  EXPECT_TRUE(QDir(library).isEmpty());

  EXPECT_EQ(PrepareHeaderLibrary(dataRoot), LibraryPreparation::Present);

  // The old library is left alone once the new one exists.
  root.WriteFile("Ostrel_Data/画像_Data/001.bmp", "old");
  // Once the new library exists, the old folder and its pictures are left in place.
  EXPECT_EQ(PrepareHeaderLibrary(dataRoot), LibraryPreparation::Present);
  EXPECT_TRUE(QFileInfo::exists(oldLibrary + QStringLiteral("/001.bmp")));

  // Without the new one, the old one takes its name, with its files.
  ASSERT_TRUE(QDir(library).removeRecursively());
  root.WriteFile("Ostrel_Data/画像_Data/002.bmp", "old 2");
  // Without the new library, the old folder is renamed to the new name, so its files move with it
  // and the old path is gone.
  EXPECT_EQ(PrepareHeaderLibrary(dataRoot), LibraryPreparation::Moved);
  EXPECT_FALSE(QFileInfo::exists(oldLibrary));
  EXPECT_EQ(ContentOf(library + QStringLiteral("/001.bmp")), QByteArray("old"));
  EXPECT_EQ(ContentOf(library + QStringLiteral("/002.bmp")), QByteArray("old 2"));
}

}  // namespace
}  // namespace ostrel
