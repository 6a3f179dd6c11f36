#pragma once

#include "document/tag_sheet.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ostrel {

class HeaderLibrary;
class Prompter;
class SheetEditing;

inline constexpr char kTagFileHeaderLine[] = "qvapp Data File";

// A stored text: the marker in front, then both kinds of comma escaped, so that a text never
// holds a comma and is never empty.
QString EncodeFieldText(QStringView text);
// The escapes undone first, the markers removed last.
QString DecodeFieldText(QStringView stored);

// The 108 lines of a tag file for the sheet, in code page 932 with CR LF.
QByteArray WriteSheetFileBytes(const TagSheet& sheet);

// What a tag file holds.
struct SheetFileContents {
  QString headerPictureName;
  std::array<FieldStyle, 6> styles;
  std::array<std::array<QString, 6>, kTagCount> texts;
};

// Reads a tag file's values; line 1 is passed over whatever it holds. Nothing when the file
// ends before its 98th value or is no tag file: a truth line that is neither True nor False, a
// size that is not a positive number of at most kMaxFontSize points, or a colour outside 0 to
// 16777215.
std::optional<SheetFileContents> ReadSheetFileBytes(QByteArrayView bytes);

// A tag file is about a kilobyte; anything larger than this is not read, nor written.
inline constexpr qint64 kMaxTagFileBytes = 1024 * 1024;
inline const QString kNameNotWritable =
    QStringLiteral("ファイルを保存できませんでした。\r\n見出し画像か書体の名前に、保存できない文字があります。");
inline const QString kSheetTooLarge = QStringLiteral("ファイルを保存できませんでした。\r\n値札の文字が多すぎます。");

// Saves the sheet to `path`, first putting the header picture back into the library when its
// file is missing there. The old file is replaced only once the new one is complete. On
// failure, also for a sheet whose file would be larger than kMaxTagFileBytes, says so in a
// message box titled "保存" and returns false. A header picture or font name that would not read
// back as itself fails the save as well.
bool SaveSheetFile(const QString& path, const TagSheet& sheet, const HeaderLibrary& library, Prompter& prompter);

// Loads `path` into the sheet: header picture, styles and texts; the background stays. The
// whole file is read and checked first; a damaged file is reported in a message box titled
// "開く" and leaves the sheet as it was (returns false). Ends with field 1 of tag 0 selected.
// A native path is the file system's own bytes, for names that are no UTF-8.
bool LoadSheetFile(const QByteArray& nativePath, TagSheet& sheet, const HeaderLibrary& library, Prompter& prompter,
                   SheetEditing& editing);
bool LoadSheetFile(const QString& path, TagSheet& sheet, const HeaderLibrary& library, Prompter& prompter,
                   SheetEditing& editing);

}  // namespace ostrel
