/*
 * Tests the small helpers behind key and wheel handling: parsing "code_shift" command text,
 * turning wheel steps into a scroll bar value, adding up partial wheel turns into whole steps, and
 * telling Enter keys from others. The fixture then drives HandleMainKey with code 123 and shift 1.
 * That key brings the marker picture from the settings folder into the header library as the next
 * numbered entry and makes it the sheet's header.
 */
#include "shell/key_commands.h"

#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "pictures/picture_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

TEST(ParseKeyCommand, KeyCodeUnderscoreShiftState) {
  // Each part must fit in -32768..32767: 99999 and 32768 are refused. Text without "_" is refused,
  // and an empty code before "_" counts as 0.
  const std::pair<const char*, std::optional<KeyCommand>> rows[] = {
      {"123_1", KeyCommand{123, 1}},
      {" 123 _ 1", KeyCommand{123, 1}},  // blanks are ignored by the number rule
      {"123_3", KeyCommand{123, 3}},
      {"123.5_0.5", KeyCommand{124, 0}},  // halves to even
      {"123_1_2", KeyCommand{123, 1}},    // the first "_" divides; the number stops at the next
      {"_1", KeyCommand{0, 1}},
      {"-32768_32767", KeyCommand{-32768, 32767}},
      {"123", std::nullopt},
      {"", std::nullopt},
      {"SEND", std::nullopt},
      {"99999_1", std::nullopt},
      {"123_32768", std::nullopt},
      {"1e308_1", std::nullopt},
  };
  for (const auto& [text, command] : rows) EXPECT_EQ(ParseKeyCommand(QString::fromUtf8(text)), command) << text;
  // A terminating zero byte counted in the message does no harm.
  EXPECT_EQ(ParseKeyCommand(QStringLiteral("123_1") + QChar(0)), (KeyCommand{123, 1}));
}

TEST(ScrollByWheel, ThirtyMillimetresAStepWithinTheBar) {
  struct Row {
    int value, maximum;
    bool enabled;
    int steps, expected;
  };
  // Each step moves 30, and a positive step moves toward 0. Traced: 50 with 1 step gives 20; 50
  // with -1 gives 80; 100 with 3 gives 100-90=10. Results are held within 0 and the maximum, even
  // for -100000000 steps.
  for (const Row& r : {Row{10, 200, true, 1, 0},       // away from the user: towards the top, not below 0
                       Row{50, 200, true, 1, 20},
                       Row{50, 200, true, -1, 80},
                       Row{190, 200, true, -1, 200},   // towards the user near the end: the maximum
                       Row{100, 200, true, 3, 10},
                       Row{100, 200, true, 0, 100},
                       Row{50, 200, false, 1, 50},     // a disabled bar does not move
                       Row{0, 0, true, -1, 0},
                       Row{100, 200, true, -100000000, 200}}) {
    EXPECT_EQ(ScrollByWheel(r.value, r.maximum, r.enabled, r.steps), r.expected)
        << r.value << " " << r.steps << " enabled " << r.enabled;
  }
}

TEST(WheelSteps, SmallDeltasAddUpToWholeSteps) {
  struct Row {
    std::vector<int> deltas;
    std::vector<int> steps;
  };
  // Steps come in units of 120. Traced: 40, 40 and then 40 reach 120 on the third delta and give
  // 1, and the count starts again. 100 followed by -100 throws away the partial turn, so -100 then
  // -20 reaches -120 and gives -1.
  for (const Row& r : {Row{{120, 120}, {1, 1}},
                       Row{{-120}, {-1}},
                       Row{{40, 40, 40, 40}, {0, 0, 1, 0}},  // a touchpad's gentle swipe
                       Row{{360}, {3}},
                       Row{{100, -100, -20}, {0, 0, -1}},  // turning back starts afresh
                       Row{{0, 119, 1}, {0, 0, 1}}}) {
    WheelSteps wheel;
    std::vector<int> steps;
    for (int delta : r.deltas) steps.push_back(wheel.Add(delta));
    EXPECT_EQ(steps, r.steps);
  }
}

TEST(IsEnterKey, ReturnAndTheKeypadsEnterOnly) {
  EXPECT_TRUE(IsEnterKey(Qt::Key_Return));
  EXPECT_TRUE(IsEnterKey(Qt::Key_Enter));
  // 13 is the character code of CR, but as a key value it does not count as Enter.
  for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Escape), int(Qt::Key_Space), int(Qt::Key_F12), 13}) {
    EXPECT_FALSE(IsEnterKey(key)) << key;
  }
}

TEST(WheelDelta, TheVerticalTurnAndAltsHorizontalOne) {
  // The arguments are the horizontal turn, the vertical turn and whether Alt is held; the vertical
  // turn is used when there is one.
  EXPECT_EQ(WheelDelta(0, -120, false), -120);
  EXPECT_EQ(WheelDelta(0, 120, true), 120);
  EXPECT_EQ(WheelDelta(-120, 0, true), -120) << "Alt+wheel, reported as horizontal";
  // Without Alt, a horizontal turn yields 0.
  EXPECT_EQ(WheelDelta(-120, 0, false), 0) << "a sideways swipe does not scroll";
}

// The settings folder with the sibling's marker picture, and a library of five entries.
class MarkerImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    settings_ = root_.filePath(QStringLiteral("config/Ostrel28"));
    ASSERT_TRUE(QDir().mkpath(settings_));
    library_ = HeaderLibrary(root_.filePath(QStringLiteral("見出し画像_Data")));
    ASSERT_TRUE(QDir().mkpath(library_.folder()));
    // Five empty files give the library five numbered entries, so the next import must come after
    // them.
    for (int n = 1; n <= 5; ++n) QFile(library_.PathOf(HeaderLibrary::EntryName(n))).open(QIODevice::WriteOnly);
    // The sheet starts with 001.bmp as its header, which the failure test checks is never
    // replaced.
    sheet_.SetHeaderPicture(QStringLiteral("001.bmp"), QImage(12, 1, QImage::Format_RGB32));
  }
  void PutMarker(const QImage& picture) { ASSERT_TRUE(picture.save(MarkerPictureFile(settings_), "BMP")); }
  // Returns HandleMainKey's answer: true when the key was acted on.
  bool Key(int code, int shift) { return HandleMainKey(code, shift, KeyCommandContext{settings_, library_, sheet_}); }

  QTemporaryDir root_;
  QString settings_;
  HeaderLibrary library_;
  TagSheet sheet_;
};

TEST_F(MarkerImportTest, ShiftF12ImportsTheMarkerPictureEachTime) {
  QImage marker(98, 10, QImage::Format_RGB32);
  marker.fill(Qt::green);
  PutMarker(marker);
  EXPECT_EQ(MarkerPictureFile(settings_), settings_ + QStringLiteral("/qvapp5m.sys"));

  ASSERT_TRUE(Key(123, 1));
  // Five entries exist, so the import becomes 006.bmp and the sheet takes its size and pixels.
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("006.bmp"));
  EXPECT_EQ(sheet_.headerPicture.size(), QSize(98, 10));
  EXPECT_EQ(sheet_.headerPicture.pixelColor(50, 5), QColor(Qt::green));
  // The new entry must be a picture file that can be read, not just a name.
  ASSERT_TRUE(ReadPictureFile(library_.PathOf(QStringLiteral("006.bmp")), false));
  // Pressing again imports again as 007.bmp, because the marker file is not used up.
  ASSERT_TRUE(Key(123, 1));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("007.bmp"));
  EXPECT_TRUE(QFileInfo::exists(MarkerPictureFile(settings_))) << "the marker file stays";
}

TEST_F(MarkerImportTest, OtherKeysMissingOrUnreadableMarkersDoNothing) {
  // With no marker file the key is not acted on.
  EXPECT_FALSE(Key(123, 1)) << "no marker file";
  PutMarker(QImage(20, 2, QImage::Format_RGB32));
  // Only code 123 with shift 1 counts; shifts 3, 0 and 5 and code 122 are all refused.
  for (const auto& [code, shift] : {std::pair{123, 3}, {123, 0}, {122, 1}, {123, 5}}) {
    EXPECT_FALSE(Key(code, shift)) << code << "_" << shift;
  }
  QFile damaged(MarkerPictureFile(settings_));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("no picture");
  damaged.close();
  // A marker file that is not a picture is refused. The sheet keeps its header and no entry is
  // added.
  EXPECT_FALSE(Key(123, 1));
  EXPECT_EQ(sheet_.headerPictureName, QStringLiteral("001.bmp"));
  EXPECT_EQ(library_.Entries().size(), 5);
}

}  // namespace
}  // namespace ostrel::testing
