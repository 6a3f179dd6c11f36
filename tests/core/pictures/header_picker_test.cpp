/*
 * Drives HeaderPicker over a temporary library whose entries carry their number in their colour,
 * so Slots can read back which entry each of the four slots shows. PointAt gives the picker its
 * library, and each TogglePicker that opens it reads the folder again. Scrolling moves the window
 * of four slots over the entries. A left press on a slot picks that entry for the sheet, and a
 * right press remembers it for DeleteRememberedEntry. The labels choose no picture, start the
 * glyph maker or close the picker.
 */
#include "pictures/header_picker.h"

#include "document/tag_sheet.h"
#include "pictures/picture_services.h"
#include "core/pictures/jpeg_builder.h"
#include "core/pictures/picture_test_helpers.h"
#include "support/fake_system_services.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

// Entry n's colour, which a slot shows whatever size it reads the entry at.
QColor EntryColour(int n) { return QColor(n * 25, 200 - n * 20, 90); }

// Entry n of the library: 20 + n pixels wide, in its own colour.
QImage EntryPicture(int n) {
  QImage picture(20 + n, 3, QImage::Format_RGB32);
  picture.fill(EntryColour(n));
  return picture;
}

// A library of `count` entries 001.bmp, 002.bmp, ..., so that each slot shows which entry it
// holds.
class HeaderPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(Folder()));
  }
  // This is the same folder name FolderIn gives under a data root.
  QString Folder() const { return root_.filePath(QStringLiteral("見出し画像_Data")); }
  void Stock(int count) {
    for (int n = 1; n <= count; ++n) {
      ASSERT_TRUE(WriteBmpFile(EntryPicture(n), Folder() + u'/' + HeaderLibrary::EntryName(n)));
    }
  }
  void Open(int count) {
    Stock(count);
    // PointAt comes before the first TogglePicker, which opens the picker and reads its entries.
    picker_.PointAt(HeaderLibrary(Folder()));
    picker_.TogglePicker();
    ASSERT_TRUE(picker_.shown());
  }
  // The entry numbers the four slots show (0 for an empty slot).
  std::vector<int> Slots() const {
    std::vector<int> shown;
    for (int k = 0; k < 4; ++k) {
      const QImage& picture = picker_.slotPicture(k);
      // The colour is taken at the picture's centre, so the check holds at whatever size the slot
      // reads the entry. An empty slot's null picture gives 0.
      shown.push_back(picture.isNull() ? 0 : qRound(picture.pixelColor(picture.rect().center()).red() / 25.0));
    }
    return shown;
  }

  QTemporaryDir root_;
  HeaderPicker picker_;
  TagSheet sheet_;
  ScriptedPrompter prompter_;
  FakeSystemServices system_;
};

TEST_F(HeaderPickerTest, FiveEntriesScrollByOne) {
  Open(5);
  EXPECT_TRUE(picker_.scrollEnabled());
  // With five entries in four slots, the furthest position is 5 − 4 = 1.
  EXPECT_EQ(picker_.scrollMaximum(), 1);
  EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3, 4}));
  picker_.SetPosition(1);
  EXPECT_EQ(Slots(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(HeaderPickerTest, ThreeEntriesLeaveTheScrollBarOffAndTheLastSlotEmpty) {
  Open(3);
  EXPECT_FALSE(picker_.scrollEnabled());
  EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(HeaderPickerTest, OpeningReadsTheLibraryAgainAndKeepsThePositionWithinIt) {
  Open(8);
  picker_.SetPosition(4);
  picker_.TogglePicker();
  EXPECT_FALSE(picker_.shown()) << "a second click closes it";
  QFile::remove(Folder() + QStringLiteral("/008.bmp"));
  picker_.TogglePicker();
  EXPECT_EQ(picker_.scrollMaximum(), 3);
  // Eight entries allowed position 4. With seven the maximum is 3 and the position is lowered to
  // it, so the slots show entries 4 to 7.
  EXPECT_EQ(picker_.position(), 3);
  EXPECT_EQ(Slots(), (std::vector<int>{4, 5, 6, 7}));

  // Down to four entries: everything fits, and the list starts at the top again.
  for (int n : {5, 6, 7}) QFile::remove(Folder() + u'/' + HeaderLibrary::EntryName(n));
  // The picker is open here, so the first toggle closes it and the second opens it and reads the
  // folder again.
  picker_.TogglePicker();
  picker_.TogglePicker();
  EXPECT_FALSE(picker_.scrollEnabled());
  EXPECT_EQ(picker_.position(), 0);
  EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(HeaderPickerTest, LeftPressChoosesTheSlotsEntryForAllTags) {
  Open(5);
  picker_.SetPosition(1);
  // Position 1 plus slot 2 gives the fourth entry. A left press returns false and closes the
  // picker.
  EXPECT_FALSE(picker_.PressSlot(2, PickerButton::Left, sheet_));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("004.bmp"));
  EXPECT_TRUE(SamePixels(sheet_.headerPicture, EntryPicture(4))) << "the entry read whole, not the slot's picture";
  EXPECT_FALSE(picker_.shown());
}

// Each slot holds its entry at the size it shows it, however large the entry's file: a photo
// too large to be read whole among them.
TEST_F(HeaderPickerTest, SlotsHoldTheirPicturesAtTheSizeTheyShowThem) {
  Stock(1);
  QImage large(4096, 4096, QImage::Format_RGB32);
  large.fill(EntryColour(2));
  ASSERT_TRUE(large.save(Folder() + QStringLiteral("/002.png"), "PNG"));
  QFile photo(Folder() + QStringLiteral("/003.bmp"));
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.write(BlankJpeg(QSize(8200, 4100)));
  photo.close();
  // The slot size is set before the library is read. Every slot picture comes out exactly that
  // size, including the 4096 × 4096 PNG and the 8200 × 4100 JPEG.
  picker_.SetSlotSize(QSize(226, 22));
  picker_.PointAt(HeaderLibrary(Folder()));
  picker_.TogglePicker();

  for (int k = 0; k < 3; ++k) EXPECT_EQ(picker_.slotPicture(k).size(), QSize(226, 22)) << "slot " << k;
  EXPECT_EQ(picker_.slotPicture(1).pixelColor(100, 10), EntryColour(2));
  // 003.bmp holds JPEG bytes whose scan carries no data, so it reads as mid grey.
  EXPECT_EQ(picker_.slotPicture(2).pixelColor(100, 10), QColor(128, 128, 128));
  EXPECT_FALSE(picker_.PressSlot(2, PickerButton::Left, sheet_));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("003.bmp"));
  // Once chosen, the photo is held at kLargestHeaderPicture rather than at its own 8200 × 4100.
  EXPECT_EQ(sheet_.headerPicture.size(), kLargestHeaderPicture);
}

TEST_F(HeaderPickerTest, OtherButtonsAndEmptySlotsChooseNothing) {
  Open(3);
  sheet_.SetHeaderPicture(QStringLiteral("002.bmp"), EntryPicture(2));
  // With three entries, slot 3 is empty. None of these presses changes the sheet, closes the
  // picker or remembers a path.
  EXPECT_FALSE(picker_.PressSlot(3, PickerButton::Left, sheet_));
  EXPECT_FALSE(picker_.PressSlot(3, PickerButton::Right, sheet_)) << "no menu over an empty slot";
  EXPECT_FALSE(picker_.PressSlot(0, PickerButton::Other, sheet_));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("002.bmp"));
  EXPECT_TRUE(picker_.shown());
  EXPECT_TRUE(picker_.rememberedPath().isEmpty());
}

// An entry that is no picture shows an empty slot, cannot be chosen, but can be deleted.
TEST_F(HeaderPickerTest, UnreadableEntryShowsEmptyAndCanOnlyBeDeleted) {
  Stock(2);
  QFile broken(Folder() + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("no picture");
  broken.close();
  ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/sub")));
  picker_.PointAt(HeaderLibrary(Folder()));
  picker_.TogglePicker();
  // The text file is listed as an entry, but the subfolder is not.
  EXPECT_EQ(picker_.entries(), (QStringList{"001.bmp", "002.bmp", "notes.txt"}));
  EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 0, 0}));

  const QString before = sheet_.headerPictureName;
  EXPECT_FALSE(picker_.PressSlot(2, PickerButton::Left, sheet_));
  EXPECT_EQ(sheet_.headerPictureName, before);
  // A right press on the unreadable entry returns true and remembers it. The prompter's default
  // answer then lets the delete go through.
  EXPECT_TRUE(picker_.PressSlot(2, PickerButton::Right, sheet_));
  picker_.DeleteRememberedEntry(prompter_);
  EXPECT_FALSE(QFileInfo::exists(broken.fileName()));
}

TEST_F(HeaderPickerTest, DeletingAsksAndOnlyYesDeletes) {
  Open(5);
  sheet_.SetHeaderPicture(QStringLiteral("002.bmp"), EntryPicture(2));
  const QImage inUse = sheet_.headerPicture;
  ASSERT_TRUE(picker_.PressSlot(1, PickerButton::Right, sheet_));
  EXPECT_EQ(picker_.rememberedPath(), Folder() + QStringLiteral("/002.bmp"));

  // The first question is answered No, so the file and the open picker both stay.
  prompter_.answers = {MessageAnswer::No};
  picker_.DeleteRememberedEntry(prompter_);
  EXPECT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("/002.bmp")));
  EXPECT_TRUE(picker_.shown());

  picker_.DeleteRememberedEntry(prompter_);  // the default answer: Yes
  const Message question{QStringLiteral("この画像を一覧から削除しますか？"), QStringLiteral("削除"),
                         MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes};
  // Both questions are the same Message, a warning with Yes and No buttons.
  ASSERT_EQ(prompter_.asked.size(), 2u);
  EXPECT_EQ(prompter_.asked[0], question);
  EXPECT_EQ(prompter_.asked[1], question);
  EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("/002.bmp")));
  EXPECT_FALSE(picker_.shown());
  // The tags keep the picture of the deleted entry.
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("002.bmp"));
  EXPECT_EQ(sheet_.headerPicture, inUse);

  picker_.TogglePicker();
  // With entry 2 gone, the reopened picker shows the remaining four.
  EXPECT_EQ(Slots(), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(HeaderPickerTest, LabelsChooseNoPictureStartTheGlyphMakerOrClose) {
  Open(2);
  picker_.ClickLabel(PickerLabel::NoPicture, sheet_, system_, prompter_);
  // kNothing names no picture, and the picture itself is left null.
  EXPECT_EQ(sheet_.headerPictureName, kNothing);
  EXPECT_TRUE(sheet_.headerPicture.isNull());
  EXPECT_FALSE(picker_.shown());

  // The glyph maker starts from the program folder, as from the toolbar.
  const QString programFolder = root_.filePath(QStringLiteral("Ostrel28"));
  ASSERT_TRUE(QDir().mkpath(programFolder));
  // The file is created empty so that glyvane exists in the program folder. It is started with the
  // single argument "ostrel", and the picker closes.
  QFile(programFolder + QStringLiteral("/glyvane")).open(QIODevice::WriteOnly);
  system_.programFolder = programFolder;
  picker_.TogglePicker();
  picker_.ClickLabel(PickerLabel::GlyphMaker, sheet_, system_, prompter_);
  ASSERT_EQ(system_.started.size(), 1u);
  EXPECT_EQ(system_.started[0].first, programFolder + QStringLiteral("/glyvane"));
  EXPECT_EQ(system_.started[0].second, QStringList{"ostrel"});
  EXPECT_FALSE(picker_.shown());

  picker_.TogglePicker();
  // Close only closes the picker: the sheet keeps kNothing and no question is asked.
  picker_.ClickLabel(PickerLabel::Close, sheet_, system_, prompter_);
  EXPECT_FALSE(picker_.shown());
  EXPECT_EQ(sheet_.headerPictureName, kNothing);
  EXPECT_TRUE(prompter_.asked.empty());
}

}  // namespace
}  // namespace ostrel::testing
