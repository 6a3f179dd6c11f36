#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <QByteArray>

#include <functional>
#include <map>

namespace ostrel {

class HeaderLibrary;
class Prompter;
struct Message;
class SheetEditing;
struct TagSheet;

enum class FilePanelMode { Open, Save };

// A file system takes names of at most 255 bytes; full-width letters take three each.
inline constexpr qsizetype kMaxFileNameBytes = 255;
inline const QString kFileNameTooLong =
    QStringLiteral("ファイル名が長すぎるため保存できません。\r\n短い名前にして下さい。");

// "… は既に存在します。上書き保存しますか？", asked before a save replaces a file of that name.
Message ReplaceFileQuestion(const QString& name);

// Saves the sheet as SaveSheetFile does, under a name whose file the folder may list under other
// bytes (`oldNativePath`, a name in code page 932): saved, the sheet is in a file named in UTF-8,
// as every new file is, and the old name goes, so that the folder keeps one file of that name.
bool SaveSheetFileReplacing(const QString& path, const QByteArray& oldNativePath, const TagSheet& sheet,
                            const HeaderLibrary& library, Prompter& prompter);

// Every half-width character replaced by its full-width form: the blank by the ideographic
// space, the backslash by "￥", the other printable ASCII characters by their full-width
// forms, and half-width katakana and signs by full-width ones, a kana and a following
// half-width voiced or semi-voiced sound mark becoming the one voiced or semi-voiced kana
// where there is one. Every other character stays.
QString ToFullWidth(QStringView text);

// The files directly in a folder (regular files and links to them, hidden ones too), each under
// the name it shows, with the file system's own bytes for its name. A name that is no UTF-8 is
// read as code page 932, as a sheet file copied from a Windows drive is named.
std::map<QString, QByteArray> FilesIn(const QString& folder);

// Names in the order a clerk counts them: runs of digits, half or full width, compare as numbers
// ("特売２" before "特売１０"), everything else character by character.
bool NaturalLess(QStringView one, QStringView other);

// A hidden file's name: one that begins with a dot. Lists leave such files out.
bool IsHidden(const QString& name);

// A save is written beside its file as the file's name, "." and six random letters or digits,
// then renamed: a save cut short by a kill leaves that behind. The panel's names are all
// full-width, so such a name with a full-width part before the dot is no sheet of the panel's.
bool IsUnfinishedSave(const QString& name);

// The file system's path of the folder's file listed under `name` by FilesIn; for a name not
// listed, the name itself in the file system's encoding.
QByteArray NativePathIn(const QString& folder, const QString& name);

// The panel in which sheet files are opened, saved and deleted by name. All sheet files lie
// directly in the data root; the panel lists that folder and nothing else. This is the whole
// of the panel's behaviour; its widget only shows this state and passes the user's actions in.
class FilePanel {
 public:
  FilePanel(TagSheet& sheet, Prompter& prompter, SheetEditing& editing);

  // Called once after start-up has resolved the data root and the picture library.
  void SetDataRoot(const QString& dataRoot);
  void SetLibrary(const HeaderLibrary* library);
  const QString& dataRoot() const { return dataRoot_; }

  // Sets the mode, reads the folder again and shows the panel with the name box focused.
  void ShowFilePanel(FilePanelMode mode);
  // The action button, and Enter in the name box: opens or saves the name in the name box.
  void RunFilePanelAction();
  // The delete button, in either mode; the name is taken as typed.
  void DeleteSheetFileByName();
  // A name chosen in the list becomes the name box's text, and the name box takes the focus.
  void ChooseListedName(const QString& name);
  // The panel's close button.
  void Close();

  // Reads the data root's file names into `files`, in natural order (NaturalLess).
  void ReadFileList();

  // A name that names an entry directly in the data root: not empty, not "." or "..", and
  // without "/" or NUL. Any other name stands for a file that does not exist.
  static bool IsEntryName(const QString& name);
  // The full path of a name in the data root; empty for a name that is no entry name, or
  // while there is no data root.
  QString PathOf(const QString& name) const;
  // The same path in the file system's own bytes: a listed file keeps the bytes of its name.
  QByteArray NativePathOf(const QString& name) const;
  // True when the data root holds a file of exactly this name (letter case and width count).
  bool HoldsFile(const QString& name) const;

  QString TitleCaption() const;   // "　開く" / "　保存"
  QString ActionCaption() const;  // "開く" / "保存"

  FilePanelMode mode = FilePanelMode::Open;
  bool shown = false;
  QString name;             // the name box: a bare file name; kept while the panel is hidden
  QStringList files;        // the list: files directly in the data root, by name; no hidden files, no folders
  bool focusNameBox = false;  // the name box must take the focus with all its text selected; the widget resets it

  // After every change of the panel's state; a load changes the sheet too. `viewChanged` is
  // the panel's own widget and runs first; `changed` is for the window.
  std::function<void()> viewChanged;
  std::function<void()> changed;
  // After the sheet was opened from or saved to a file, before `changed`.
  std::function<void()> sheetKept;

 private:
  void Open();
  void Save();
  // After an open or a save: done, the sheet is kept and the panel hides; else it stays.
  void EndAction(bool done);
  void Notify();
  // The picture library, or an empty one before start-up has set it.
  const HeaderLibrary& Library() const;

  TagSheet& sheet_;
  Prompter& prompter_;
  SheetEditing& editing_;
  const HeaderLibrary* library_ = nullptr;
  QString dataRoot_;
};

}  // namespace ostrel
