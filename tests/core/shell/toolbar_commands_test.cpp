#include "shell/toolbar_commands.h"
#include "support/fake_system_services.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FakeSystemServices;
using testing::ScriptedPrompter;

TEST(ToolbarCommandsTest, NewSheetIsDeclinedByEnterAlone) {
  ScriptedPrompter prompter;
  EXPECT_FALSE(ConfirmNewSheet(prompter));  // the default answer
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0], (Message{QStringLiteral("現在の編集は破棄しますか？"), QStringLiteral("新規作成"),
                                        MessageIcon::None, MessageButtons::YesNo, MessageAnswer::No}));
  prompter.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(ConfirmNewSheet(prompter));
}

class GlyphMakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.programFolder = folder.path();
    system.currentFolder = QDir::rootPath();
  }
  QTemporaryDir folder;
  FakeSystemServices system;
  ScriptedPrompter prompter;
};

TEST_F(GlyphMakerTest, StartsFromTheProgramFolder) {
  QFile program(folder.filePath(QStringLiteral("glyvane")));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  LaunchGlyphMaker(system, prompter, 28);
  EXPECT_EQ(system.currentFolder, folder.path());
  ASSERT_EQ(system.started.size(), 1u);
  EXPECT_EQ(system.started[0].first, folder.filePath(QStringLiteral("glyvane")));
  EXPECT_EQ(system.started[0].second, QStringList{QStringLiteral("ostrel")});
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(GlyphMakerTest, MissingProgramOffersTheHomePage) {
  LaunchGlyphMaker(system, prompter, 28);
  EXPECT_EQ(system.currentFolder, folder.path());
  EXPECT_TRUE(system.started.empty());
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0],
            (Message{QStringLiteral("Glyvane Ver28 をインストールされていません\r\n"
                                    "Quenvarホームページからダウンロードしていただけます\r\n"
                                    "Quenvarホームページへアクセスしますか？"),
                     QStringLiteral("Ostrel[Quenvarアプリ]"), MessageIcon::None, MessageButtons::YesNo,
                     MessageAnswer::Yes}));
  EXPECT_EQ(system.opened, QStringList{QStringLiteral("https://www.quenvar.example/")});

  prompter.answers = {MessageAnswer::No};
  LaunchGlyphMaker(system, prompter, 28);
  EXPECT_EQ(system.opened.size(), 1);
}

TEST(ToolbarCommandsTest, ManualLiesBesideTheProgram) {
  EXPECT_EQ(ManualPath(QStringLiteral("/opt/Ostrel28")), QStringLiteral("/opt/Ostrel28/ostrel.htm"));
}

}  // namespace
}  // namespace ostrel
