#include "document/file_panel.h"

#include "document/tag_file.h"
#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "services/prompter.h"

#include "text/cp932.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {
namespace {

const QString kOpenTitle = QStringLiteral("開く");
const QString kSaveTitle = QStringLiteral("保存");
const QString kDeleteTitle = QStringLiteral("削除");

// Full-width forms of the half-width katakana and signs U+FF61 to U+FF9F, in code order.
constexpr char16_t kFullWidthKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(std::size(kFullWidthKana) - 1 == 0xFF9F - 0xFF61 + 1);

constexpr char16_t kHalfVoicedMark = 0xFF9E;
constexpr char16_t kHalfSemiVoicedMark = 0xFF9F;

bool IsHalfWidthKana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

// The voiced or semi-voiced kana for a full-width kana and a half-width sound mark, or 0
// where there is none. Each voiced kana follows its plain one directly in the code table, each
// semi-voiced one comes one further.
char16_t MergeSoundMark(char16_t kana, char16_t mark) {
  static const QStringView voiceable = u"カキクケコサシスセソタチツテトハヒフヘホ";
  static const QStringView semiVoiceable = u"ハヒフヘホ";
  if (mark == kHalfVoicedMark) {
    if (kana == u'ウ') return u'ヴ';
    if (voiceable.contains(QChar(kana))) return kana + 1;
  } else if (mark == kHalfSemiVoicedMark) {
    if (semiVoiceable.contains(QChar(kana))) return kana + 2;
  }
  return 0;
}

// A file name's bytes as text: UTF-8, or else code page 932.
QString DecodeFileName(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  const QString windows = DecodeCp932(bytes);
  return windows.contains(QChar::ReplacementCharacter) ? text : windows;
}

}  // namespace

std::map<QString, QByteArray> FilesIn(const QString& folder) {
  std::map<QString, QByteArray> files;
  DIR* directory = ::opendir(QFile::encodeName(folder).constData());
  if (!directory) return files;
  while (const dirent* entry = ::readdir(directory)) {
    const QByteArray bytes(entry->d_name);
    if (bytes == "." || bytes == "..") continue;
    struct stat status {};
    if (::fstatat(::dirfd(directory), entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) continue;
    // A UTF-8 name is kept over a code page 932 one that shows the same.
    const QString name = DecodeFileName(bytes);
    if (!files.count(name) || bytes == name.toUtf8()) files[name] = bytes;
  }
  ::closedir(directory);
  return files;
}

namespace {

// A digit's value, half or full width; -1 for anything else.
int DigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'０' && c <= u'９') return c.unicode() - u'０';
  return -1;
}

// The end of the run of digits that starts at `from`.
qsizetype DigitsEnd(QStringView text, qsizetype from) {
  while (from < text.size() && DigitValue(text[from]) >= 0) ++from;
  return from;
}

}  // namespace

bool NaturalLess(QStringView one, QStringView other) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < one.size() && j < other.size()) {
    if (DigitValue(one[i]) < 0 || DigitValue(other[j]) < 0) {
      if (one[i] != other[j]) return one[i] < other[j];
      ++i;
      ++j;
      continue;
    }
    // Two numbers: without their leading zeros, the shorter is the smaller, then digit by digit.
    const qsizetype oneEnd = DigitsEnd(one, i);
    const qsizetype otherEnd = DigitsEnd(other, j);
    while (i + 1 < oneEnd && DigitValue(one[i]) == 0) ++i;
    while (j + 1 < otherEnd && DigitValue(other[j]) == 0) ++j;
    if (oneEnd - i != otherEnd - j) return oneEnd - i < otherEnd - j;
    for (; i < oneEnd; ++i, ++j) {
      if (DigitValue(one[i]) != DigitValue(other[j])) return DigitValue(one[i]) < DigitValue(other[j]);
    }
  }
  if (one.size() - i != other.size() - j) return one.size() - i < other.size() - j;
  // The same but for how the numbers are written: any fixed order.
  return one < other;
}

bool IsHidden(const QString& name) { return name.startsWith(u'.'); }

bool IsUnfinishedSave(const QString& name) {
  constexpr qsizetype kSuffix = 7;  // ".XXXXXX"
  if (name.size() <= kSuffix || name[name.size() - kSuffix] != u'.') return false;
  const QStringView base = QStringView(name).first(name.size() - kSuffix);
  const QStringView suffix = QStringView(name).last(kSuffix - 1);
  const bool random = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber());
  });
  return random && ToFullWidth(base) == base;
}

QByteArray NativePathIn(const QString& folder, const QString& name) {
  const auto files = FilesIn(folder);
  const auto listed = files.find(name);
  return QFile::encodeName(folder) + '/' + (listed == files.end() ? QFile::encodeName(name) : listed->second);
}

Message ReplaceFileQuestion(const QString& name) {
  return Message{name + QStringLiteral(" は既に存在します。上書き保存しますか？"), kSaveTitle, MessageIcon::Warning,
                 MessageButtons::YesNo, MessageAnswer::Yes};
}

bool SaveSheetFileReplacing(const QString& path, const QByteArray& oldNativePath, const TagSheet& sheet,
                            const HeaderLibrary& library, Prompter& prompter) {
  if (!SaveSheetFile(path, sheet, library, prompter)) return false;
  if (oldNativePath != QFile::encodeName(path)) ::unlink(oldNativePath.constData());
  return true;
}

QString ToFullWidth(QStringView text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u' ') {
      result += QChar(0x3000);
    } else if (c == u'\\') {
      result += QChar(0xFFE5);
    } else if (c >= 0x21 && c <= 0x7E) {
      result += QChar(c + 0xFEE0);
    } else if (IsHalfWidthKana(c)) {
      const char16_t kana = kFullWidthKana[c - 0xFF61];
      const char16_t merged = i + 1 < text.size() ? MergeSoundMark(kana, text[i + 1].unicode()) : 0;
      if (merged != 0) {
        result += QChar(merged);
        ++i;
      } else {
        result += QChar(kana);
      }
    } else {
      result += QChar(c);
    }
  }
  return result;
}

FilePanel::FilePanel(TagSheet& sheet, Prompter& prompter, SheetEditing& editing)
    : sheet_(sheet), prompter_(prompter), editing_(editing) {}

void FilePanel::SetDataRoot(const QString& dataRoot) {
  dataRoot_ = dataRoot;
  ReadFileList();
  Notify();
}

void FilePanel::SetLibrary(const HeaderLibrary* library) { library_ = library; }

const HeaderLibrary& FilePanel::Library() const {
  static const HeaderLibrary noLibrary;
  return library_ ? *library_ : noLibrary;
}

void FilePanel::ShowFilePanel(FilePanelMode newMode) {
  mode = newMode;
  ReadFileList();
  shown = true;
  focusNameBox = true;
  Notify();
}

void FilePanel::RunFilePanelAction() {
  if (name.isEmpty()) return;
  if (mode == FilePanelMode::Open) {
    Open();
  } else {
    Save();
  }
}

void FilePanel::Open() {
  if (!HoldsFile(name)) {
    prompter_.Ask(Notice(QStringLiteral("ファイルがありません"), kOpenTitle, MessageIcon::Warning));
    focusNameBox = true;
    Notify();
    return;
  }
  EndAction(LoadSheetFile(NativePathOf(name), sheet_, Library(), prompter_, editing_));
}

void FilePanel::EndAction(bool done) {
  if (done) {
    if (sheetKept) sheetKept();
    shown = false;
  } else {
    // The open or save has said why; the panel stays for another name.
    focusNameBox = true;
  }
  ReadFileList();
  Notify();
}

void FilePanel::Save() {
  name = ToFullWidth(name);
  // A NUL cannot be part of a file name; such a name is left alone, as an empty one is.
  if (name.contains(QChar(0))) {
    Notify();
    return;
  }
  // A file system takes names of at most 255 bytes; full-width letters take three each.
  if (QFile::encodeName(name).size() > kMaxFileNameBytes) {
    prompter_.Ask(Notice(kFileNameTooLong, kSaveTitle, MessageIcon::Warning));
    focusNameBox = true;
    Notify();
    return;
  }
  if (HoldsFile(name)) {
    const MessageAnswer answer = prompter_.Ask(ReplaceFileQuestion(name));
    if (answer != MessageAnswer::Yes) {
      shown = false;
      Notify();
      return;
    }
  }
  // PathOf is empty only without a data root; the save then fails and says so.
  EndAction(SaveSheetFileReplacing(PathOf(name), NativePathOf(name), sheet_, Library(), prompter_));
}

void FilePanel::DeleteSheetFileByName() {
  if (name.isEmpty() || !HoldsFile(name)) return;
  const MessageAnswer answer =
      prompter_.Ask(Message{name + QStringLiteral(" を削除しますか？"), kDeleteTitle, MessageIcon::Warning,
                            MessageButtons::YesNo, MessageAnswer::Yes});
  if (answer != MessageAnswer::Yes) return;
  // A file that cannot be deleted stays in the list; nothing more is said.
  ::unlink(NativePathOf(name).constData());
  ReadFileList();
  Notify();
}

void FilePanel::ChooseListedName(const QString& listed) {
  if (listed.isEmpty()) return;
  name = listed;
  focusNameBox = true;
  Notify();
}

void FilePanel::Close() {
  shown = false;
  Notify();
}

void FilePanel::ReadFileList() {
  files.clear();
  if (dataRoot_.isEmpty()) return;
  for (const auto& [listed, bytes] : FilesIn(dataRoot_)) {
    if (!IsHidden(listed) && !IsUnfinishedSave(listed)) files << listed;
  }
  std::sort(files.begin(), files.end(), [](const QString& one, const QString& other) { return NaturalLess(one, other); });
}

bool FilePanel::IsEntryName(const QString& candidate) {
  return !candidate.isEmpty() && candidate != u"." && candidate != u".." && !candidate.contains(u'/') &&
         !candidate.contains(QChar(0));
}

QString FilePanel::PathOf(const QString& entry) const {
  if (dataRoot_.isEmpty() || !IsEntryName(entry)) return {};
  return dataRoot_ + u'/' + entry;
}

QByteArray FilePanel::NativePathOf(const QString& entry) const {
  if (PathOf(entry).isEmpty()) return {};
  return NativePathIn(dataRoot_, entry);
}

bool FilePanel::HoldsFile(const QString& entry) const {
  if (PathOf(entry).isEmpty()) return false;
  // Compared with the folder's own names, so that the check is exact on any file system,
  // also one that ignores letter case. Hidden files count: a typed name finds them.
  return FilesIn(dataRoot_).count(entry) > 0;
}

QString FilePanel::TitleCaption() const {
  return mode == FilePanelMode::Open ? QStringLiteral("　開く") : QStringLiteral("　保存");
}

QString FilePanel::ActionCaption() const { return mode == FilePanelMode::Open ? kOpenTitle : kSaveTitle; }

void FilePanel::Notify() {
  if (viewChanged) viewChanged();
  if (changed) changed();
}

}  // namespace ostrel
