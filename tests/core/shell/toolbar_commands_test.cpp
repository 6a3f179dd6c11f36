/*
 * Tests the toolbar commands: the new-sheet confirmation, starting the glyph maker from the
 * program folder, hover masks for buttons, the manual's path, and opening the manual and home page
 * with a message when no handler opens them. The system services record what was started and
 * opened, and the prompter records every message and gives scripted answers.
 */
#include "services/prompter.h"
#include "services/system_services.h"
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
  // With no answer scripted, the default No declines.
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
    // The current folder starts at the root, so a test can see whether the launch moved it.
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
  // The version 28 is passed in, the one the missing-program message names as "Ver28"; the program
  // is started with the single argument "ostrel".
  LaunchGlyphMaker(system, prompter, 28);
  EXPECT_EQ(system.currentFolder, folder.path());
  ASSERT_EQ(system.started.size(), 1u);
  EXPECT_EQ(system.started[0].first, folder.filePath(QStringLiteral("glyvane")));
  EXPECT_EQ(system.started[0].second, QStringList{QStringLiteral("ostrel")});
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(GlyphMakerTest, MissingProgramOffersTheHomePage) {
  // Even with the program missing, the current folder is moved to the program folder; the offer
  // defaults to Yes and opens the home page.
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
  // Answered No, nothing more is opened.
  EXPECT_EQ(system.opened.size(), 1);
}

TEST(ToolbarCommandsTest, ClosingButtonsLightTheirPanelsHighlightAndTheOthersTheToolbars) {
  // Each closing button maps to its own mask, 1, 2 or 3; every other button maps to 0.
  const std::pair<int, int> rows[] = {{kSettingsCloseButton, 1}, {kFilePanelCloseButton, 2},
                                      {kPrintPanelCloseButton, 3}, {kSaveButton, 0},
                                      {kSameFontButton, 0},       {kSettingsButton, 0}};
  for (const auto& [button, mask] : rows) EXPECT_EQ(HoverMaskFor(button), mask) << button;
}

TEST(ToolbarCommandsTest, ManualLiesBesideTheProgram) {
  EXPECT_EQ(ManualPath(QStringLiteral("/opt/Ostrel28")), QStringLiteral("/opt/Ostrel28/ostrel.htm"));
}

// The manual and the home page go to the desktop's handler; a desktop without one (no xdg-utils)
// would leave the button doing nothing, so the clerk is told where to look instead.
TEST(ToolbarCommandsTest, ManualAndHomePageWithoutAHandlerAreNamedToTheClerk) {
  struct Row {
    // A function pointer lets the manual and the home page run through the same checks.
    void (*open)(SystemServices&, Prompter&);
    QString target;
    QString firstLine;
  };
  for (const Row& row : {Row{OpenManual, QStringLiteral("/opt/Ostrel28/ostrel.htm"),
                             QStringLiteral("説明書を開くプログラムが見つかりません。")},
                         Row{OpenHomePage, QStringLiteral("https://www.quenvar.example/"),
                             QStringLiteral("Quenvarホームページを開くプログラムが見つかりません。")}}) {
    FakeSystemServices system;
    system.programFolder = QStringLiteral("/opt/Ostrel28");
    ScriptedPrompter prompter;
    row.open(system, prompter);
    EXPECT_EQ(system.opened, QStringList{row.target});
    EXPECT_TRUE(prompter.asked.empty()) << "opened: nothing to tell";

    // When opening fails, one warning names the target, so it can be opened by hand in a browser.
    system.openSucceeds = false;
    row.open(system, prompter);
    ASSERT_EQ(prompter.asked.size(), 1u) << row.target.toStdString();
    const QString text = row.firstLine + QStringLiteral("\r\nWebブラウザで次の場所を開いてください。\r\n") + row.target;
    EXPECT_EQ(prompter.asked[0], Notice(text, QStringLiteral("Ostrel[Quenvarアプリ]"), MessageIcon::Warning));
  }
}

}  // namespace
}  // namespace ostrel
