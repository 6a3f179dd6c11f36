/*
 * Tests start-up, shut-down and closing against a machine laid out in a temporary folder: a home
 * folder, a configuration folder, a program folder, two printers, and TMPDIR pointed at a folder
 * of the test's own. Each test arranges files on disk, calls Start, and then checks the AppState
 * it filled in and every message the prompter was asked to show. ShutDown and MayClose write the
 * settings file and the recovery copy, and a later Start in the same test reads them back. Where a
 * test starts more than once, it resets state, and usually prompter.asked, before each Start, so
 * that each start is judged on its own.
 */
#include "document/tag_file.h"
#include "pictures/picture_services.h"
#include "settings/settings_files.h"
#include "shell/closing.h"
#include "shell/fonts.h"
#include "shell/startup.h"
#include "support/fake_command_hook.h"
#include "support/fake_printer_service.h"
#include "support/fake_system_services.h"
#include "support/recording_sheet_editing.h"
#include "support/permissions_enforced.h"
#include "support/scripted_prompter.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FakePrinterService;
using testing::FakeSystemServices;
using testing::RecordingSheetEditing;
using testing::ScriptedPrompter;

// The error the prompter must show exactly once when no printer is installed; start-up then goes
// on.
const QString kNoPrinterMessage =
    QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされていません");
// The warning shown once when the settings name a header picture that the library cannot supply as
// a readable file.
const QString kDeletedPictureMessage = QStringLiteral("前回終了時の見出し画像は削除されています");

// A machine with a home folder, a configuration folder and a program folder named Ostrel28,
// with two printers installed unless a test says otherwise.
class StartUpTest : public ::testing::Test {
 protected:
  // The ASSERT stops the test here if the temporary root could not be created, so no later path
  // points at nothing.
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    home = root.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QDir().mkpath(root.filePath(QStringLiteral("programs/Ostrel28")));
    system.appDataFolder = root.filePath(QStringLiteral("config"));
    system.programFolder = root.filePath(QStringLiteral("programs/Ostrel28"));
    // The drive root is the home folder with a trailing slash; the data root the tests expect,
    // home + "/Ostrel_Data", is derived from it.
    system.driveRoot = home + u'/';
    system.currentFolder = root.filePath(QStringLiteral("programs/Ostrel28"));
    // Paper sizes are in tenths of a millimetre: 2100 x 2970 is A4, and 550 x 910 on the second
    // printer is a 55 x 91 mm card, the card size start-up reports, which is why only that printer
    // offers card printing.
    printers.AddPrinter(QStringLiteral("Office A4"), {{2100, 2970}});
    printers.AddPrinter(QStringLiteral("Card Printer"), {{2100, 2970}, {550, 910}});
    printers.current = QStringLiteral("Office A4");
    // The user's temporary folder, the recovery copy's last place, is the test's own.
    temporary = root.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    // The old TMPDIR is saved so TearDown can restore it, because the recovery copy's last place
    // is derived from this variable.
    previousTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
  }
  void TearDown() override { qputenv("TMPDIR", previousTemporary); }

  // Every call reuses the same printer and system objects, so anything an earlier start changed
  // there, such as the current printer, carries into the next one.
  void Start() { StartUp(state, StartUpServices{hook, prompter, printers, system, editing}); }

  // The per-user settings folder is the configuration folder plus the program's name; the settings
  // file, the printer-name file and the first recovery place all live here.
  QString SettingsFolder() const { return system.appDataFolder + QStringLiteral("/Ostrel28"); }
  QString LibraryFolder() const { return home + QStringLiteral("/Ostrel_Data/見出し画像_Data"); }

  // Margins default to "0", the values a first start also shows.
  void WriteSettings(const QString& pictureName, const QString& left = QStringLiteral("0"),
                     const QString& top = QStringLiteral("0")) {
    QDir().mkpath(SettingsFolder());
    ASSERT_TRUE(WriteSettingsFile(SettingsFolder() + QStringLiteral("/ostrel.ini"), pictureName, left, top));
  }

  // A 40 x 4 picture of a single colour, so a test can tell which file was loaded by reading any
  // one pixel.
  void WriteLibraryPicture(const QString& name, QColor colour) {
    QDir().mkpath(LibraryFolder());
    QImage picture(40, 4, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(WriteBmpFile(picture, LibraryFolder() + u'/' + name));
  }

  QTemporaryDir root;
  QString home;
  QString temporary;
  QByteArray previousTemporary;
  FakeSystemServices system;
  testing::FakeCommandHook hook;
  FakePrinterService printers;
  ScriptedPrompter prompter;
  AppState state;
  // The recorder keeps a pointer to state.sheet, so it is declared after state; tests reset state
  // by assignment, which keeps that address valid.
  RecordingSheetEditing editing{&state.sheet};
};

// Nothing exists on disk yet, so every folder is created and the library is stocked with the
// built-in pictures, all without a message.
TEST_F(StartUpTest, FirstStartCreatesFoldersAndStocksLibraryWithoutMessages) {
  Start();

  EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join(u'\n').toStdString();
  EXPECT_TRUE(QFileInfo(SettingsFolder()).isDir());
  EXPECT_EQ(state.locations.dataRoot, home + QStringLiteral("/Ostrel_Data"));
  EXPECT_EQ(state.dataRootCaption, home + QStringLiteral("/Ostrel_Data/"));
  // Exactly five pictures, 001.bmp to 005.bmp, each 1200 x 123 pixels.
  const QStringList stocked = QDir(LibraryFolder()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(stocked, (QStringList{"001.bmp", "002.bmp", "003.bmp", "004.bmp", "005.bmp"}));
  for (const QString& name : stocked) {
    const auto picture = ReadPictureFile(LibraryFolder() + u'/' + name, false);
    ASSERT_TRUE(picture) << name.toStdString();
    EXPECT_EQ(picture->size(), QSize(1200, 123)) << name.toStdString();
  }
  // The picture shown first is the one stored under the name it comes with.
  EXPECT_EQ(state.sheet.headerPictureName, QStringLiteral("001.bmp"));
  // Both images are converted to one format, so the comparison checks pixels and not how each was
  // stored.
  EXPECT_EQ(state.sheet.headerPicture.convertToFormat(QImage::Format_RGB32),
            ReadPictureFile(LibraryFolder() + QStringLiteral("/001.bmp"), false)->convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(state.leftMarginText, QStringLiteral("0"));
  EXPECT_EQ(state.topMarginText, QStringLiteral("0"));
  EXPECT_EQ(state.locations.settingsFilePath, SettingsFolder() + QStringLiteral("/ostrel.ini"));
}

TEST_F(StartUpTest, FillsTheFixedValuesAndListsAndEndsWithABlankSheet) {
  // A leftover text proves that start-up clears the sheet rather than keeping what was in memory.
  state.sheet.tags[4].texts[1] = QStringLiteral("left over");
  Start();

  // The version text carries five trailing spaces.
  EXPECT_EQ(state.versionText, QStringLiteral("Ver. 28.00     "));
  EXPECT_EQ(state.cardWidthText, QStringLiteral("91"));
  EXPECT_EQ(state.cardHeightText, QStringLiteral("55"));
  // Sizes run from 8 to 24 in steps of one, then only 36 and 48.
  EXPECT_EQ(state.sizeEntries, (QStringList{"8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
                                            "20", "21", "22", "23", "24", "36", "48"}));
  // ListedFontName must find this font among the listed names.
  EXPECT_FALSE(ListedFontName(QStringLiteral("ＭＳ Ｐゴシック"), state.fontNames).isEmpty());
  // Each neighbouring pair must be in order ignoring case, which together means the whole list is
  // sorted.
  for (qsizetype i = 1; i < state.fontNames.size(); ++i) {
    EXPECT_LE(state.fontNames[i - 1].compare(state.fontNames[i], Qt::CaseInsensitive), 0);
  }
  EXPECT_TRUE(state.sheet.tags[4].texts[1].isEmpty());
  ASSERT_FALSE(editing.selections.empty());
  // The last selection made is tag 0's top line.
  EXPECT_EQ(editing.selections.back(), std::make_pair(0, FieldKind::TopLine));
}

TEST(VersionTextTest, MinorVersionHasAtLeastTwoDigits) {
  // The minor number is padded to two digits: 5 becomes "05", while 123 keeps all three digits.
  EXPECT_EQ(VersionText(28, 0), QStringLiteral("Ver. 28.00     "));
  EXPECT_EQ(VersionText(28, 5), QStringLiteral("Ver. 28.05     "));
  EXPECT_EQ(VersionText(28, 123), QStringLiteral("Ver. 28.123     "));
}

TEST_F(StartUpTest, NoPrinterShowsItsMessageOnceAndSelectsNothing) {
  // With no printers and no current one, the error is shown, nothing is selected (-1), no
  // printer-name file is written, and start-up still runs to the end.
  printers.printers.clear();
  printers.current.clear();
  Start();

  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0], Notice(kNoPrinterMessage, QStringLiteral("Ostrel[Quenvarアプリ]"), MessageIcon::Error));
  EXPECT_EQ(state.printers.selected, -1);
  EXPECT_FALSE(QFile::exists(state.printerNameFilePath));
  // Start-up went on with every later step.
  EXPECT_EQ(state.versionText, QStringLiteral("Ver. 28.00     "));
  EXPECT_TRUE(QFile::exists(LibraryFolder() + QStringLiteral("/005.bmp")));
}

TEST_F(StartUpTest, DefaultPrinterIsSelectedAndCheckedWhenNothingIsRemembered) {
  printers.current = QStringLiteral("Card Printer");
  Start();

  EXPECT_EQ(state.printers.SelectedName(), QStringLiteral("Card Printer"));
  // The card size is the second paper listed for Card Printer, so its code is one past
  // kFirstListedPaperCode.
  EXPECT_EQ(state.printers.cardPaperCode, std::optional<PaperCode>(kFirstListedPaperCode + 1));
  EXPECT_EQ(ReadPrinterNameFile(state.printerNameFilePath), std::optional<QString>(QStringLiteral("Card Printer")));
}

// CUPS often has no default printer: the first listed one is chosen, made current and kept.
TEST_F(StartUpTest, WithoutADefaultPrinterTheFirstIsChosen) {
  // With no current printer, the first listed one is selected and made current, and the prompter
  // is asked nothing.
  printers.current.clear();
  Start();

  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(state.printers.SelectedName(), QStringLiteral("Office A4"));
  // madeCurrent records each printer start-up made current; it must hold only Office A4.
  EXPECT_EQ(printers.madeCurrent, QStringList{QStringLiteral("Office A4")});
  EXPECT_EQ(ReadPrinterNameFile(state.printerNameFilePath), std::optional<QString>(QStringLiteral("Office A4")));
}

TEST_F(StartUpTest, RememberedPrinterComesBackAndIsMadeCurrent) {
  QDir().mkpath(SettingsFolder());
  // A printer name remembered from an earlier run; start-up selects it, makes it current and
  // writes it back.
  ASSERT_TRUE(WritePrinterNameFile(SettingsFolder() + QStringLiteral("/qvprtostrel"), QStringLiteral("Card Printer")));
  Start();

  EXPECT_EQ(state.printerNameFilePath, SettingsFolder() + QStringLiteral("/qvprtostrel"));
  EXPECT_EQ(state.printers.SelectedName(), QStringLiteral("Card Printer"));
  EXPECT_EQ(printers.current, QStringLiteral("Card Printer"));
  EXPECT_TRUE(state.printers.CardPrintOffered());
  EXPECT_EQ(ReadPrinterNameFile(state.printerNameFilePath), std::optional<QString>(QStringLiteral("Card Printer")));
}

TEST_F(StartUpTest, RememberedPrinterMatchesOnlyByExactName) {
  QDir().mkpath(SettingsFolder());
  // The remembered name differs only in case, so it does not match and the current printer, Office
  // A4, is kept.
  ASSERT_TRUE(WritePrinterNameFile(SettingsFolder() + QStringLiteral("/qvprtostrel"), QStringLiteral("card printer")));
  Start();

  EXPECT_EQ(state.printers.SelectedName(), QStringLiteral("Office A4"));
  EXPECT_EQ(printers.current, QStringLiteral("Office A4"));
  EXPECT_FALSE(state.printers.CardPrintOffered());
}

TEST_F(StartUpTest, PrinterRememberedUnderAnotherProgramNameIsNotSeen) {
  QDir().mkpath(SettingsFolder());
  ASSERT_TRUE(WritePrinterNameFile(SettingsFolder() + QStringLiteral("/qvprtostrel"), QStringLiteral("Card Printer")));
  // With a different executable name, start-up looks for a different printer-name file, so the one
  // written above is ignored.
  system.executableBaseName = QStringLiteral("ostrel-shop");
  Start();

  EXPECT_EQ(state.printers.SelectedName(), QStringLiteral("Office A4"));
}

TEST_F(StartUpTest, SettingsRestorePictureAndMargins) {
  WriteLibraryPicture(QStringLiteral("007.bmp"), Qt::green);
  // A comma in a margin is shown as a point ("1,5" becomes "1.5"), and a minus sign is kept.
  WriteSettings(QStringLiteral("007.bmp"), QStringLiteral("1,5"), QStringLiteral("-2"));
  Start();

  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(state.sheet.headerPictureName, QStringLiteral("007.bmp"));
  EXPECT_EQ(state.sheet.headerPicture.pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(state.leftMarginText, QStringLiteral("1.5"));
  EXPECT_EQ(state.topMarginText, QStringLiteral("-2"));
}

TEST_F(StartUpTest, DeletedSettingsPictureWarnsOnceAndShutDownWritesNothingName) {
  WriteLibraryPicture(QStringLiteral("002.bmp"), Qt::blue);
  // The settings name 009.bmp, which does not exist; 002.bmp is present, but nothing is shown in
  // its place.
  WriteSettings(QStringLiteral("009.bmp"));
  Start();

  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0], Notice(kDeletedPictureMessage, QStringLiteral("Ostrel[Quenvarアプリ]"),
                                      MessageIcon::Warning));
  EXPECT_EQ(state.sheet.headerPictureName, kNothing);
  EXPECT_TRUE(state.sheet.headerPicture.isNull());

  // Shut-down writes "**Nothing**" as the picture name, so the next start has no deleted picture
  // to warn about.
  ShutDown(state, hook, prompter);
  EXPECT_EQ(ReadSettingsFile(state.locations.settingsFilePath)->headerPictureName, kNothing);
}

TEST_F(StartUpTest, SettingsPictureNamesThatAreNoPlainPictureCountAsDeleted) {
  WriteLibraryPicture(QStringLiteral("broken.bmp"), Qt::red);
  // The file keeps its .bmp name, but its contents are overwritten with bytes that are no picture.
  QFile broken(LibraryFolder() + QStringLiteral("/broken.bmp"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a picture");
  broken.close();
  WriteLibraryPicture(QStringLiteral("outside.bmp"), Qt::red);

  // The cases are a file that is no picture, a name that climbs out of the library folder with
  // "..", ".." alone, and an empty name; each gives the same single warning.
  for (const QString& name : {QStringLiteral("broken.bmp"), QStringLiteral("../見出し画像_Data/outside.bmp"),
                              QStringLiteral(".."), QString()}) {
    SCOPED_TRACE(name.toStdString());
    WriteSettings(name);
    prompter.asked.clear();
    // A fresh state and an empty record of questions for each name, so every warning counted
    // belongs to this start.
    state = AppState();
    Start();
    ASSERT_EQ(prompter.texts(), QStringList{kDeletedPictureMessage});
    EXPECT_EQ(state.sheet.headerPictureName, kNothing);
    EXPECT_TRUE(state.sheet.headerPicture.isNull());
  }
}

// The first entry is read once when it shows and the settings name it too; unreadable, it is
// still the deleted picture of the settings, not the built-in one under its name.
TEST_F(StartUpTest, AnUnreadableFirstEntryNamedInTheSettingsCountsAsDeleted) {
  QDir().mkpath(LibraryFolder());
  QFile damaged(LibraryFolder() + QStringLiteral("/001.bmp"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The bytes begin like a bitmap header but hold no picture, so 001.bmp exists and still cannot
  // be read.
  damaged.write("BM no picture");
  damaged.close();
  WriteSettings(QStringLiteral("001.bmp"));
  Start();

  EXPECT_EQ(prompter.texts(), QStringList{kDeletedPictureMessage});
  EXPECT_EQ(state.sheet.headerPictureName, kNothing);
  EXPECT_TRUE(state.sheet.headerPicture.isNull());
}

TEST_F(StartUpTest, NothingInSettingsLeavesTheStripsEmptyWithoutMessage) {
  WriteSettings(kNothing);
  Start();

  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(state.sheet.headerPictureName, kNothing);
  EXPECT_TRUE(state.sheet.headerPicture.isNull());
}

TEST_F(StartUpTest, ExistingLibraryIsLeftAsItIs) {
  WriteLibraryPicture(QStringLiteral("own.bmp"), Qt::red);
  Start();

  EXPECT_EQ(QDir(LibraryFolder()).entryList(QDir::Files), QStringList{"own.bmp"});
}

// The name shown is always a file of the library or "**Nothing**": a library with no readable
// 001.bmp starts with no picture, shut-down writes "**Nothing**", and the next start says nothing.
TEST_F(StartUpTest, LibraryWithoutAReadableFirstEntryStartsWithNoPicture) {
  // Each library layout is built from nothing and started twice; the second start reads the
  // settings the first shut-down wrote.
  const std::pair<const char*, std::function<void()>> libraries[] = {
      {"empty", [this] { QDir().mkpath(LibraryFolder()); }},
      {"other pictures only", [this] { WriteLibraryPicture(QStringLiteral("002.bmp"), Qt::red); }},
      {"a damaged 001.bmp",
       [this] {
         QDir().mkpath(LibraryFolder());
         QFile damaged(LibraryFolder() + QStringLiteral("/001.bmp"));
         ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
         damaged.write("BM no picture");
       }},
  };
  for (const auto& [name, make] : libraries) {
    SCOPED_TRACE(name);
    // Home and configuration are wiped before each layout, so no library or settings file from the
    // previous layout carries over.
    ASSERT_TRUE(QDir(home).removeRecursively() && QDir(system.appDataFolder).removeRecursively() && QDir().mkpath(home));
    make();
    // Both starts must be silent: the first has no settings file, and the second reads
    // "**Nothing**".
    for (int start = 0; start < 2; ++start) {
      state = AppState();
      prompter.asked.clear();
      Start();
      EXPECT_TRUE(prompter.asked.empty()) << "start " << start << ": " << prompter.texts().join(u'\n').toStdString();
      EXPECT_EQ(state.sheet.headerPictureName, kNothing);
      EXPECT_TRUE(state.sheet.headerPicture.isNull());
      ShutDown(state, hook, prompter);
      EXPECT_EQ(ReadSettingsFile(state.locations.settingsFilePath)->headerPictureName, kNothing);
    }
  }
}

// Without a settings file, the first picture shown is the one the library holds as 001.bmp,
// whatever it shows; the picker lists the library from the start.
TEST_F(StartUpTest, InitialHeaderPictureIsTheLibrarysOwnFirstEntry) {
  // A library already holds its own 001.bmp, so it is not stocked, and the 40 x 4 cyan picture is
  // the one shown.
  WriteLibraryPicture(QStringLiteral("001.bmp"), Qt::cyan);
  WriteLibraryPicture(QStringLiteral("002.bmp"), Qt::red);
  Start();

  EXPECT_EQ(state.sheet.headerPictureName, QStringLiteral("001.bmp"));
  ASSERT_EQ(state.sheet.headerPicture.size(), QSize(40, 4));
  EXPECT_EQ(state.sheet.headerPicture.pixelColor(20, 2), QColor(Qt::cyan));
  EXPECT_EQ(state.picker.library().folder(), LibraryFolder());
  // The picker's library is the header-picture folder, and the picker starts hidden.
  EXPECT_FALSE(state.picker.shown());
}

// The picker's first slot lies under the header sample (6720, 1320 twips, 255 high) and its top
// edge 2.12 mm below the sample's bottom edge.
TEST_F(StartUpTest, PickerIsPlacedUnderTheHeaderSample) {
  Start();
  // A twip is 1/1440 inch, so 6720 twips is 118.533 mm and x is 116.413 mm; 1320 + 255 = 1575
  // twips is 27.781 mm, so y is 29.901 mm.
  const double mmPerTwip = 25.4 / 1440;
  EXPECT_NEAR(state.pickerPlace.x(), 6720 * mmPerTwip - 2.12, 1e-9);
  EXPECT_NEAR(state.pickerPlace.y(), (1320 + 255) * mmPerTwip + 2.12, 1e-9);
}

TEST_F(StartUpTest, OldLibraryIsRenamedWithItsFilesAndNotRestocked) {
  // A library under the older folder name is moved to the new name with its files, and the
  // built-in pictures are not added beside them.
  const QString oldFolder = home + QStringLiteral("/Ostrel_Data/画像_Data");
  QDir().mkpath(oldFolder);
  QImage own(10, 2, QImage::Format_RGB32);
  own.fill(Qt::cyan);
  ASSERT_TRUE(WriteBmpFile(own, oldFolder + QStringLiteral("/001.bmp")));
  Start();

  EXPECT_FALSE(QFileInfo::exists(oldFolder));
  EXPECT_EQ(QDir(LibraryFolder()).entryList(QDir::Files), QStringList{"001.bmp"});
  // The 10 x 2 size shows that this is the moved file and not a built-in 1200 x 123 picture.
  EXPECT_EQ(ReadPictureFile(LibraryFolder() + QStringLiteral("/001.bmp"), false)->size(), QSize(10, 2));
}

// The product list is offered only when varnet and corvana are both present in the current folder
// and the products folder exists; the products folder path is reported in every case.
TEST_F(StartUpTest, ProductListNeedsBothSiblingsAndTheirFolder) {
  const QString current = system.currentFolder;
  const QString products = home + QStringLiteral("/Varnet_Data/登録商品_Data");
  struct Case {
    bool varnet, corvana, folder, offered;
  };
  for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, true, false},
                       Case{true, true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.varnet << c.corvana << c.folder);
    // Both programs and the data folder are removed first, so one case leaves nothing behind for
    // the next.
    QFile::remove(current + QStringLiteral("/varnet"));
    QFile::remove(current + QStringLiteral("/corvana"));
    QDir(home + QStringLiteral("/Varnet_Data")).removeRecursively();
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    if (c.varnet) QFile(current + QStringLiteral("/varnet")).open(QIODevice::WriteOnly);
    if (c.corvana) QFile(current + QStringLiteral("/corvana")).open(QIODevice::WriteOnly);
    if (c.folder) QDir().mkpath(products);
    state = AppState();
    Start();
    EXPECT_EQ(state.productListOffered, c.offered);
    EXPECT_EQ(state.productFolder, products);
  }
}

TEST_F(StartUpTest, ShutDownWritesTheSettingsFileWhereItWasRead) {
  // A settings file in the program folder wins over the per-user one and is written back there.
  WriteSettings(kNothing, QStringLiteral("3"), QStringLiteral("4"));
  // A snapshot of the per-user file, to prove shut-down leaves it untouched.
  const QByteArray perUserBefore = *ReadFileBytes(SettingsFolder() + QStringLiteral("/ostrel.ini"), 1024);
  const QString programSettings = system.programFolder + QStringLiteral("/ostrel.ini");
  ASSERT_TRUE(WriteSettingsFile(programSettings, kNothing, QStringLiteral("7"), QStringLiteral("8")));
  Start();
  EXPECT_EQ(state.leftMarginText, QStringLiteral("7"));

  state.leftMarginText = QStringLiteral("1,5");
  state.topMarginText = QStringLiteral(".5");
  ShutDown(state, hook, prompter);

  // The settings are written with CRLF line ends: a blank first line, the picture name, each
  // margin between single spaces with the comma turned into a point (".5" stays as written), then
  // six empty lines.
  EXPECT_EQ(*ReadFileBytes(programSettings, 1024), QByteArray("\r\n**Nothing**\r\n 1.5 \r\n .5 \r\n\r\n\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(*ReadFileBytes(SettingsFolder() + QStringLiteral("/ostrel.ini"), 1024), perUserBefore);
}

// The closing question defaults to No, so a close the user confirms by Enter alone is refused.
const Message kCloseQuestion{QStringLiteral("編集中の値札は保存されていません。終了しますか？"),
                             QStringLiteral("Ostrel[Quenvarアプリ]"), MessageIcon::Question, MessageButtons::YesNo,
                             MessageAnswer::No};

TEST_F(StartUpTest, ClosingAsksOnlyWhenTheSheetHoldsUnsavedEdits) {
  Start();
  // A sheet with no text closes without a question.
  EXPECT_TRUE(MayClose(state, CloseRequest::ByUser, prompter)) << "a blank sheet";
  EXPECT_TRUE(prompter.asked.empty());

  state.sheet.tags[4].text(FieldKind::Price) = QStringLiteral("198");
  // No answer is scripted, so the question's default, No, applies and the close is refused.
  EXPECT_FALSE(MayClose(state, CloseRequest::ByUser, prompter));  // the default answer, No
  prompter.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(MayClose(state, CloseRequest::ByUser, prompter));
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[0], kCloseQuestion);

  // Keep records the current sheet as saved, so it no longer counts as edited and no third
  // question is asked.
  state.kept.Keep(state.sheet);  // saved
  EXPECT_TRUE(MayClose(state, CloseRequest::ByUser, prompter));
  EXPECT_EQ(prompter.asked.size(), 2u);
  // A close by the user never leaves a recovery copy.
  EXPECT_FALSE(QFile::exists(RecoveryCopyPath(SettingsFolder())));
}

// A link planted under the copy's name makes nothing be written where it leads: the copy
// replaces the link.
TEST_F(StartUpTest, TheRecoveryCopyNeverWritesThroughALink) {
  Start();
  const QString victim = root.filePath(QStringLiteral("victim.txt"));
  QFile file(victim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("precious");
  file.close();
  const QString copy = RecoveryCopyPath(SettingsFolder());
  // A symbolic link is placed at the copy's path, pointing at a file that must survive.
  ASSERT_TRUE(QFile::link(victim, copy));
  state.sheet.tags[0].text(FieldKind::ProductName) = QStringLiteral("白菜");
  // A close by signal asks nothing and writes the copy.
  EXPECT_TRUE(MayClose(state, CloseRequest::BySignal, prompter));
  EXPECT_EQ(ReadFileBytes(victim, 100), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo(copy).isSymLink());
  // The copy holds the same bytes the tag-file writer produces for the sheet.
  EXPECT_EQ(ReadFileBytes(copy, kMaxTagFileBytes), WriteSheetFileBytes(state.sheet));
}

// A settings folder that cannot take the copy passes it to the data root, and that to the
// temporary folder; the next start offers it from there.
TEST_F(StartUpTest, TheCopyGoesWhereItCanBeKeptAndIsOfferedFromThere) {
  Start();
  const QString dataRoot = state.locations.dataRoot;
  // There are three places, tried in order: the settings folder, a hidden file in the data root,
  // and a file in the temporary folder named with the user's id.
  const QStringList places = RecoveryCopyPlaces(state.locations);
  ASSERT_EQ(places, (QStringList{RecoveryCopyPath(SettingsFolder()), dataRoot + QStringLiteral("/.unsaved_sheet"),
                                 temporary + QStringLiteral("/ostrel-unsaved_sheet-%1").arg(::getuid())}));
  struct Case {
    QStringList lockedFolders;
    int place;
  };
  // Locking the settings folder moves the copy to place 1; locking the data root as well moves it
  // to place 2.
  for (const Case& c : {Case{{SettingsFolder()}, 1}, Case{{SettingsFolder(), dataRoot}, 2}}) {
    state.sheet.tags[2].text(FieldKind::Price) = QStringLiteral("298");
    // Removing the owner's write permission means no file can be created in the folder.
    for (const QString& folder : c.lockedFolders)
      ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
      // Held only around the close, so start-up below runs without it.
      testing::PermissionsEnforced enforced;
      EXPECT_TRUE(MayClose(state, CloseRequest::BySignal, prompter));
    }
    for (const QString& folder : c.lockedFolders)
      ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Exactly one of the three places holds the copy after each close.
    for (int place = 0; place < places.size(); ++place)
      EXPECT_EQ(QFileInfo::exists(places[place]), place == c.place) << places[place].toStdString();

    // The next start finds the copy wherever it is, asks once, loads the price on Yes, and removes
    // that copy.
    state = AppState();
    prompter.answers = {MessageAnswer::Yes};
    prompter.asked.clear();
    Start();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(state.sheet.tags[2].text(FieldKind::Price), QStringLiteral("298"));
    EXPECT_FALSE(QFileInfo::exists(places[c.place]));
  }
}

// A copy that cannot be removed after its offer is not offered at every start.
TEST_F(StartUpTest, ACopyThatCannotBeRemovedIsOfferedOnce) {
  Start();
  state.sheet.tags[5].text(FieldKind::ProductName) = QStringLiteral("大根");
  ASSERT_TRUE(MayClose(state, CloseRequest::BySignal, prompter));
  // The copy was written to the settings folder, which is then locked, so the copy cannot be
  // removed after it is offered.
  ASSERT_TRUE(QFile::setPermissions(SettingsFolder(), QFile::ReadOwner | QFile::ExeOwner));
  // prompter.asked is never cleared here, so a count of 1 after both starts means the second start
  // asked nothing.
  for (const int asked : {1, 1}) {
    state = AppState();
    prompter.answers = {MessageAnswer::No};
    {
      testing::PermissionsEnforced enforced;
      Start();
    }
    EXPECT_EQ(prompter.asked.size(), static_cast<std::size_t>(asked));
  }
  ASSERT_TRUE(QFile::setPermissions(SettingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // The copy is still there; it is no longer offered, but it is not removed either.
  EXPECT_TRUE(QFileInfo::exists(RecoveryCopyPath(SettingsFolder())));
}

// A sheet without a text holds nothing to lose, whatever style or picture was chosen for it:
// closing asks nothing and a signal leaves no copy.
TEST_F(StartUpTest, ABlankSheetAsksNothingWhateverItsStyles) {
  Start();
  // A style and a header picture alone are not edits while no tag holds a text.
  state.sheet.style(FieldKind::ProductName).bold = true;
  state.sheet.style(FieldKind::Price).size = 28;
  state.sheet.SetHeaderPicture(QStringLiteral("002.bmp"), QImage(8, 8, QImage::Format_RGB32));
  EXPECT_TRUE(MayClose(state, CloseRequest::ByUser, prompter));
  // Replacing the sheet is allowed without a question too.
  EXPECT_TRUE(MayReplaceSheet(state, prompter));
  EXPECT_TRUE(MayClose(state, CloseRequest::BySignal, prompter));
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_FALSE(QFile::exists(RecoveryCopyPath(SettingsFolder())));

  // One text, and the same styles are edits again.
  state.sheet.tags[9].text(FieldKind::TopLine) = QStringLiteral("特売");
  // With one text the sheet counts as edited, so the default No refuses the close.
  EXPECT_FALSE(MayClose(state, CloseRequest::ByUser, prompter));
  EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(StartUpTest, ACloseBySignalKeepsTheEditsForTheNextStartToOffer) {
  Start();
  state.sheet.tags[3].text(FieldKind::ProductName) = QStringLiteral("キャベツ");
  state.sheet.style(FieldKind::Price).bold = true;
  // The sheet has a text, so a close by signal writes the copy and returns true without a
  // question.
  EXPECT_TRUE(MayClose(state, CloseRequest::BySignal, prompter));
  EXPECT_TRUE(prompter.asked.empty()) << "nobody can be asked";
  const QString copy = RecoveryCopyPath(SettingsFolder());
  ASSERT_EQ(ReadFileBytes(copy, kMaxTagFileBytes), WriteSheetFileBytes(state.sheet));

  // The offer defaults to Yes, unlike the closing question.
  const Message offer{QStringLiteral("前回保存されなかった値札を開きますか？"), QStringLiteral("Ostrel[Quenvarアプリ]"),
                      MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes};
  state = AppState();
  prompter.answers = {MessageAnswer::Yes};
  Start();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0], offer);
  EXPECT_EQ(state.sheet.tags[3].text(FieldKind::ProductName), QStringLiteral("キャベツ"));
  EXPECT_TRUE(state.sheet.style(FieldKind::Price).bold);
  // A recovered sheet is still unsaved, so closing it asks again.
  EXPECT_TRUE(state.kept.HasEdits(state.sheet)) << "the recovered edits are still unsaved";
  EXPECT_FALSE(QFile::exists(copy));

  // Declined, the copy is gone too and the sheet is blank.
  ASSERT_TRUE(MayClose(state, CloseRequest::BySignal, prompter));
  // A second close by signal writes a fresh copy; this time the offer is declined.
  state = AppState();
  prompter.answers = {MessageAnswer::No};
  Start();
  EXPECT_EQ(state.sheet.tags[3].text(FieldKind::ProductName), QString());
  EXPECT_FALSE(state.kept.HasEdits(state.sheet));
  EXPECT_FALSE(QFile::exists(copy));
  // prompter.asked was not cleared, so the second offer makes two questions in all.
  EXPECT_EQ(prompter.asked.size(), 2u);
}

}  // namespace
}  // namespace ostrel
