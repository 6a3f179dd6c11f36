/*
 * Decides whether the window may close, or the sheet be replaced, while edits are unsaved. A close
 * by signal writes the sheet's file bytes to the first recovery place that accepts them. At the
 * next start OfferRecoveryCopy offers each copy it finds, then removes it. A copy that cannot be
 * removed has its signature added to an ".offered" note so it is not offered again.
 */
#include "shell/closing.h"

#include "document/tag_file.h"
#include "services/prompter.h"
#include "settings/data_locations.h"
#include "shell/startup.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {
namespace {

// Standard error is the only outlet, since a close by signal has nobody to ask.
void Say(const QString& text) { std::fprintf(stderr, "ostrel: %s\n", qUtf8Printable(text)); }

// A copy as it stands: its place, size, time and file, so that a copy offered once is known
// again, and a new copy in the same place is not.
QByteArray Signature(const QString& path) {
  struct stat status {};
  // A path that cannot be examined gives an empty signature.
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
  // The fields are tab-separated: path, size, modification time in seconds and nanoseconds, then
  // inode. A change in any of them makes a new signature.
  return QFile::encodeName(path) + '\t' + QByteArray::number(qint64(status.st_size)) + '\t' +
         QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_mtim.tv_nsec)) +
         '\t' + QByteArray::number(quint64(status.st_ino));
}

// The note of the copies offered that could not be removed, beside each place of a copy.
QString OfferedNotePath(const QString& copyPlace) { return copyPlace + QStringLiteral(".offered"); }

}  // namespace

bool MayClose(const AppState& state, CloseRequest request, Prompter& prompter) {
  if (!state.kept.HasEdits(state.sheet)) return true;
  if (request == CloseRequest::BySignal) {
    const QByteArray bytes = WriteSheetFileBytes(state.sheet);
    // A sheet larger than kMaxTagFileBytes is not written, and the window still closes.
    if (bytes.size() > kMaxTagFileBytes) return true;
    const QStringList places = RecoveryCopyPlaces(state.locations);
    for (const QString& place : places) {
      // A place that cannot be written is passed over for the next one.
      if (!WriteFileAtomically(place, bytes)) continue;
      if (place != places.first()) Say(QStringLiteral("編集中の値札を %1 に残しました。").arg(place));
      return true;
    }
    // Every place failed, yet the close still goes ahead: a close by signal is never refused.
    Say(QStringLiteral("編集中の値札を残せませんでした（%1 に書き込めません）。").arg(places.join(QStringLiteral("、"))));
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

QStringList RecoveryCopyPlaces(const DataLocations& locations) {
  QStringList places{RecoveryCopyPath(locations.settingsFolder)};
  if (!locations.dataRoot.isEmpty()) places << locations.dataRoot + QStringLiteral("/.unsaved_sheet");
  // The user id in the name keeps different users' copies apart in a shared temporary folder.
  places << QDir::tempPath() + QStringLiteral("/ostrel-unsaved_sheet-%1").arg(::getuid());
  return places;
}

void OfferRecoveryCopy(AppState& state, Prompter& prompter, SheetEditing& editing) {
  const QStringList places = RecoveryCopyPlaces(state.locations);
  QByteArray offered;
  // The notes from every place are joined, since an earlier note may have been written in any of
  // them.
  for (const QString& place : places) offered += ReadFileBytes(OfferedNotePath(place), 64 * 1024).value_or(QByteArray());
  const QByteArrayList offeredBefore = offered.split('\n');
  for (const QString& path : places) {
    // Only regular files are offered, and a copy whose present signature is in a note is skipped.
    if (!QFileInfo(path).isFile() || offeredBefore.contains(Signature(path))) continue;
    const Message question{QStringLiteral("前回保存されなかった値札を開きますか？"), kWindowCaption,
                           MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes};
    if (prompter.Ask(question) == MessageAnswer::Yes) {
      LoadSheetFile(path, state.sheet, state.library, prompter, editing);
    }
    // The copy is removed whether or not it was opened; a loaded sheet is already in memory.
    if (QFile::remove(path)) continue;
    // It stays where it is: noted as offered, where a note can be written.
    const QByteArray note = offered + Signature(path) + '\n';
    for (const QString& place : places) {
      if (WriteFileAtomically(OfferedNotePath(place), note)) break;
    }
  }
}

}  // namespace ostrel
