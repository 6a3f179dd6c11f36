/*
 * Toolbar actions that reach outside the window. OpenManual and OpenHomePage pass a path or
 * address to the desktop's handler through OpenOrTell, which falls back to a warning that names
 * the target. ConfirmNewSheet asks before the sheet is discarded. LaunchGlyphMaker starts the
 * glyph maker and, failing that, offers the home page. HoverMaskFor maps the three close buttons
 * to their panels.
 */
#include "shell/toolbar_commands.h"

#include "services/prompter.h"
#include "services/system_services.h"
#include "services/window_caption.h"

#include <QFileInfo>

namespace ostrel {

int HoverMaskFor(int buttonIndex) {
  // Every index other than the three close buttons gets 0, the toolbar.
  switch (buttonIndex) {
    case kSettingsCloseButton:
      return 1;
    case kFilePanelCloseButton:
      return 2;
    case kPrintPanelCloseButton:
      return 3;
    default:
      return 0;
  }
}

QString ManualPath(const QString& programFolder) { return programFolder + QStringLiteral("/ostrel.htm"); }

namespace {

// Without a handler (no xdg-utils, no browser named) nothing would happen at all.
void OpenOrTell(SystemServices& system, Prompter& prompter, const QString& target, const QString& what) {
  // The message appears only when the handler reports failure, and it carries the target so the
  // user can open it by hand.
  if (system.OpenWithSystemHandler(target)) return;
  prompter.Ask(Notice(what + QStringLiteral("を開くプログラムが見つかりません。\r\n"
                                            "Webブラウザで次の場所を開いてください。\r\n") +
                          target,
                      kWindowCaption, MessageIcon::Warning));
}

}  // namespace

void OpenManual(SystemServices& system, Prompter& prompter) {
  OpenOrTell(system, prompter, ManualPath(system.ProgramFolder()), QStringLiteral("説明書"));
}

void OpenHomePage(SystemServices& system, Prompter& prompter) {
  OpenOrTell(system, prompter, kHomePageAddress, QStringLiteral("Quenvarホームページ"));
}

bool ConfirmNewSheet(Prompter& prompter) {
  const Message question{QStringLiteral("現在の編集は破棄しますか？"), QStringLiteral("新規作成"), MessageIcon::None,
                         MessageButtons::YesNo, MessageAnswer::No};
  return prompter.Ask(question) == MessageAnswer::Yes;
}

void LaunchGlyphMaker(SystemServices& system, Prompter& prompter, int majorVersion) {
  const QString programFolder = system.ProgramFolder();
  // The current folder is changed before the check and stays changed whether or not the program
  // starts.
  system.SetCurrentFolder(programFolder);
  const QString program = programFolder + QStringLiteral("/glyvane");
  // A missing file and a failed start both fall through to the offer. The program gets the single
  // argument "ostrel".
  if (QFileInfo(program).isFile() && system.StartProgram(program, {QStringLiteral("ostrel")})) return;
  // The version in the text comes from the caller's majorVersion. Yes is the default answer here,
  // unlike in ConfirmNewSheet.
  const Message offer{kGlyphMakerTooltip + QStringLiteral(" Ver") + QString::number(majorVersion) +
                          QStringLiteral(" をインストールされていません\r\n"
                                         "Quenvarホームページからダウンロードしていただけます\r\n"
                                         "Quenvarホームページへアクセスしますか？"),
                      kWindowCaption, MessageIcon::None, MessageButtons::YesNo, MessageAnswer::Yes};
  if (prompter.Ask(offer) == MessageAnswer::Yes) OpenHomePage(system, prompter);
}

}  // namespace ostrel
