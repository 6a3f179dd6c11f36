#include "shell/toolbar_commands.h"

#include "services/prompter.h"
#include "services/system_services.h"
#include "services/window_caption.h"

#include <QFileInfo>

namespace ostrel {

QString ManualPath(const QString& programFolder) { return programFolder + QStringLiteral("/ostrel.htm"); }

bool ConfirmNewSheet(Prompter& prompter) {
  const Message question{QStringLiteral("現在の編集は破棄しますか？"), QStringLiteral("新規作成"), MessageIcon::None,
                         MessageButtons::YesNo, MessageAnswer::No};
  return prompter.Ask(question) == MessageAnswer::Yes;
}

void LaunchGlyphMaker(SystemServices& system, Prompter& prompter, int majorVersion) {
  const QString programFolder = system.ProgramFolder();
  system.SetCurrentFolder(programFolder);
  const QString program = programFolder + QStringLiteral("/glyvane");
  if (QFileInfo(program).isFile() && system.StartProgram(program, {QStringLiteral("ostrel")})) return;
  const Message offer{kGlyphMakerTooltip + QStringLiteral(" Ver") + QString::number(majorVersion) +
                          QStringLiteral(" をインストールされていません\r\n"
                                         "Quenvarホームページからダウンロードしていただけます\r\n"
                                         "Quenvarホームページへアクセスしますか？"),
                      kWindowCaption, MessageIcon::None, MessageButtons::YesNo, MessageAnswer::Yes};
  if (prompter.Ask(offer) == MessageAnswer::Yes) system.OpenWithSystemHandler(kHomePageAddress);
}

}  // namespace ostrel
