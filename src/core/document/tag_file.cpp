#include "document/tag_file.h"

#include "document/sheet_editing.h"
#include "pictures/header_library.h"
#include "pictures/picture_services.h"
#include "services/prompter.h"
#include "text/text_file.h"

#include <algorithm>

#include <cmath>
#include <ranges>

namespace ostrel {
namespace {

// Neither the marker nor the escapes holds a comma, so a stored text never splits into two values.
const QString kTextMarker = QStringLiteral("&%$#");
const QString kCommaEscape = QStringLiteral("#$%&");
const QString kWideCommaEscape = QStringLiteral("##$$%%&&");
const QString kOpenTitle = QStringLiteral("開く");
const QString kSaveTitle = QStringLiteral("保存");

constexpr int kValuesRead = 98;

// Only an exact, case-sensitive match counts; any other spelling makes the caller reject the file.
std::optional<bool> ReadTruth(const QString& value) {
  if (value == u"True") return true;
  if (value == u"False") return false;
  return std::nullopt;
}

}  // namespace

// For example, "1,000" is stored as "&%$#1#$%&000", and an empty text as "&%$#" alone.
QString EncodeFieldText(QStringView text) {
  QString stored = kTextMarker + text.toString();
  stored.replace(u',', kCommaEscape);
  stored.replace(u'，', kWideCommaEscape);
  return stored;
}

QString DecodeFieldText(QStringView stored) {
  QString text = stored.toString();
  text.replace(kCommaEscape, QStringLiteral(","));
  text.replace(kWideCommaEscape, QStringLiteral("，"));
  text.remove(kTextMarker);
  return text;
}

QByteArray WriteSheetFileBytes(const TagSheet& sheet) {
  TextFileWriter writer;
  writer.WriteTextLine(QStringLiteral("qvapp Data File"));
  writer.WriteTextLine(sheet.headerPictureName);
  for (const FieldStyle& style : sheet.styles) {
    writer.WriteTextLine(style.fontName);
    writer.WriteTextLine(FieldSize(style.size));  // at most four decimal places
    writer.WriteTextLine(style.bold);
    writer.WriteTextLine(style.italic);
    writer.WriteTextLine(style.underline);
    writer.WriteTextLine(static_cast<double>(style.foreColor));
  }
  for (const Tag& tag : sheet.tags) {
    for (const QString& text : tag.texts) writer.WriteTextLine(EncodeFieldText(text));
  }
  // Ten empty lines follow the 98 lines of values, giving the 108 lines of a tag file.
  for (int i = 0; i < 10; ++i) writer.WriteEmptyLine();
  return writer.bytes();
}

std::optional<SheetFileContents> ReadSheetFileBytes(QByteArrayView bytes) {
  // Line 1 is passed over whole, whatever it holds: read as values, a comma or a double quote
  // in it would shift every later line. CR LF cannot stand inside a code page 932 character.
  const qsizetype firstLineEnd = bytes.indexOf(QByteArrayView("\r\n"));
  // Without CR LF there is no second line, so there are no values to read.
  if (firstLineEnd < 0) return std::nullopt;
  TextFileReader reader(bytes.sliced(firstLineEnd + 2));
  std::array<QString, kValuesRead> values;
  for (QString& value : values | std::views::drop(1)) {
    auto read = reader.ReadFieldValue();
    if (!read) return std::nullopt;
    value = std::move(*read);
  }

  SheetFileContents contents;
  contents.headerPictureName = values[1];
  for (int row = 0; row < 6; ++row) {
    // Row r's values are 2+6r to 7+6r: font, size, bold, italic, underline and colour.
    const QString* block = &values[2 + 6 * row];
    FieldStyle& style = contents.styles[row];
    style.fontName = block[0];
    const double size = TextToNumber(block[1]);
    style.size = FieldSize(size);
    const auto bold = ReadTruth(block[2]);
    const auto italic = ReadTruth(block[3]);
    const auto underline = ReadTruth(block[4]);
    // The colour is rounded half to even before the range test, so 255.5 becomes 256.
    const double colour = RoundHalfEven(TextToNumber(block[5]));
    if (!bold || !italic || !underline) return std::nullopt;
    // The negated comparison also rejects a size that is not a number; a raw 0.00001 rounds to 0
    // and fails the second test.
    if (!(size <= kMaxFontSize && style.size > 0)) return std::nullopt;
    if (colour < 0 || colour > kWhite) return std::nullopt;
    style.bold = *bold;
    style.italic = *italic;
    style.underline = *underline;
    style.foreColor = static_cast<ColourValue>(colour);
  }
  for (int tag = 0; tag < kTagCount; ++tag) {
    for (int field = 0; field < 6; ++field) {
      // Tag t's texts are values 38+6t to 43+6t, so tag 9's last field is value 97.
      contents.texts[tag][field] = DecodeFieldText(values[38 + 6 * tag + field]);
    }
  }
  return contents;
}

bool SaveSheetFile(const QString& path, const TagSheet& sheet, const HeaderLibrary& library, Prompter& prompter) {
  // A header picture whose library file was deleted after it was chosen is put back.
  if (sheet.headerPictureName != kNothing && HeaderLibrary::IsPlainFileName(sheet.headerPictureName) &&
      !library.Holds(sheet.headerPictureName)) {
    // The picture held in the sheet is written under its name, so the saved file names a picture
    // the library holds again.
    WriteBmpFile(sheet.headerPicture, library.PathOf(sheet.headerPictureName));
  }
  // A file that would name another picture or font than the sheet's is not written.
  const bool namesWriteBack =
      WritesBackWhole(sheet.headerPictureName) &&
      std::all_of(sheet.styles.begin(), sheet.styles.end(), [](const FieldStyle& style) { return WritesBackWhole(style.fontName); });
  // This is checked before any bytes are built, so a refused save writes nothing.
  if (!namesWriteBack) {
    prompter.Ask(Notice(kNameNotWritable, kSaveTitle, MessageIcon::Error));
    return false;
  }
  const QByteArray bytes = WriteSheetFileBytes(sheet);
  // A file the program would refuse to open again is not written: the sheet stays as it is.
  if (bytes.size() > kMaxTagFileBytes) {
    prompter.Ask(Notice(kSheetTooLarge, kSaveTitle, MessageIcon::Error));
    return false;
  }
  if (WriteFileAtomically(path, bytes)) return true;
  prompter.Ask(Notice(QStringLiteral("ファイルを保存できませんでした。\r\n書き込みが禁止されているか、ディスクに空きがありません。"),
                      kSaveTitle, MessageIcon::Error));
  return false;
}

bool LoadSheetFile(const QString& path, TagSheet& sheet, const HeaderLibrary& library, Prompter& prompter,
                   SheetEditing& editing) {
  // QFile::encodeName turns the path into the file system's bytes for the native overload.
  return LoadSheetFile(QFile::encodeName(path), sheet, library, prompter, editing);
}

bool LoadSheetFile(const QByteArray& path, TagSheet& sheet, const HeaderLibrary& library, Prompter& prompter,
                   SheetEditing& editing) {
  const auto bytes = ReadFileBytes(path, kMaxTagFileBytes);
  const auto contents = bytes ? ReadSheetFileBytes(*bytes) : std::nullopt;
  // An unreadable file and one that fails ReadSheetFileBytes get the same warning, and the sheet
  // is left untouched.
  if (!contents) {
    prompter.Ask(Notice(QStringLiteral("このファイルは開けません。\r\n値札のデータではないか、壊れています。"),
                        kOpenTitle, MessageIcon::Warning));
    return false;
  }

  const QString& name = contents->headerPictureName;
  if (const auto picture = library.ReadEntry(name, true)) {
    sheet.SetHeaderPicture(name, *picture);
  } else {
    // The warning comes only when the file named a picture; either way the sheet ends with no
    // picture.
    if (name != kNothing) {
      prompter.Ask(Notice(QStringLiteral("見出し画像は削除されています"), kOpenTitle, MessageIcon::Warning));
    }
    sheet.SetHeaderPicture(kNothing, QImage());
  }

  sheet.styles = contents->styles;
  for (int tag = 0; tag < kTagCount; ++tag) {
    sheet.tags[tag].texts = contents->texts[tag];
    // Each tag is re-centred once its texts are in, because the field lefts follow the texts.
    editing.CenterTagFields(tag);
  }
  editing.SelectField(0, FieldKind::TopLine);
  return true;
}

}  // namespace ostrel
