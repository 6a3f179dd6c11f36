#include "shell/closing.h"

#include "document/tag_file.h"
#include "services/prompter.h"
#include "shell/startup.h"
#include "text/text_file.h"

#include <QFile>
#include <QFileInfo>

namespace ostrel {

bool MayClose(const AppState& state, CloseRequest request, Prompter& prompter) {
  if (!state.kept.HasEdits(state.sheet)) return true;
  if (request == CloseRequest::BySignal) {
    const QByteArray bytes = WriteSheetFileBytes(state.sheet);
    if (bytes.size() <= kMaxTagFileBytes) {
      WriteFileAtomically(RecoveryCopyPath(state.locations.settingsFolder), bytes);
    }
    return true;
  }
  const Message question{QStringLiteral("編集中の値札は保存されていません。終了しますか？"), kWindowCaption,
                         MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No};
  return prompter.Ask(question) == MessageAnswer::Yes;
}

bool MayReplaceSheet(const AppState& state, Prompter& prompter) {
  if (!state.kept.HasEdits(state.sheet)) return true;
  const Message question{QStringLiteral("編集中の値札は保存されていません。破棄して開きますか？"), kWindowCaption,
                         MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No};
  return prompter.Ask(question) == MessageAnswer::Yes;
}

QString RecoveryCopyPath(const QString& settingsFolder) { return settingsFolder + QStringLiteral("/unsaved_sheet"); }

void OfferRecoveryCopy(AppState& state, Prompter& prompter, SheetEditing& editing) {
  const QString path = RecoveryCopyPath(state.locations.settingsFolder);
  if (!QFileInfo(path).isFile()) return;
  const Message question{QStringLiteral("前回保存されなかった値札を開きますか？"), kWindowCaption, MessageIcon::Question,
                         MessageButtons::YesNo, MessageAnswer::Yes};
  if (prompter.Ask(question) == MessageAnswer::Yes) {
    LoadSheetFile(path, state.sheet, state.library, prompter, editing);
  }
  QFile::remove(path);
}

}  // namespace ostrel
