/*
 * Reads and writes the settings file and the printer-name file, both line-based text files.
 * Reading goes through ReadSettingsBytes, which caps the size and turns bare LFs into CR LF before
 * TextFileReader splits the fields. Writing builds the lines with TextFileWriter and replaces the
 * file atomically. Names that would not read back whole are refused.
 */
#include "settings/settings_files.h"

#include "text/text_file.h"

#include <QFileInfo>

namespace ostrel {
namespace {

std::optional<QByteArray> ReadSettingsBytes(const QString& path) {
  const auto bytes = ReadFileBytes(path, kMaxSettingsFileBytes);
  if (!bytes) return std::nullopt;
  return WithCrLfLineEnds(*bytes);
}

}  // namespace

QByteArray WithCrLfLineEnds(QByteArrayView bytes) {
  QByteArray lines;
  // The reserve leaves room for a few added CRs; the buffer still grows if more are needed.
  lines.reserve(bytes.size() + 16);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // A CR is added only before an LF that has none: "a\nb\r\n" becomes "a\r\nb\r\n", leaving the
    // existing CR LF as it was.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) lines += '\r';
    lines += bytes[i];
  }
  return lines;
}

QString ChooseSettingsFilePath(const QString& settingsFolder, const QString& programFolder) {
  const QString besideProgram = programFolder + QStringLiteral("/ostrel.ini");
  // The program folder's file wins even when the settings folder holds one too.
  if (QFileInfo::exists(besideProgram)) return besideProgram;
  return settingsFolder + QStringLiteral("/ostrel.ini");
}

std::optional<Settings> ReadSettingsFile(const QString& settingsFilePath) {
  const auto bytes = ReadSettingsBytes(settingsFilePath);
  if (!bytes) return std::nullopt;
  TextFileReader reader(*bytes);
  // Fewer than four fields gives nothing. Field 0 is the empty first line the writer puts out, and
  // it is passed over.
  std::optional<QString> fields[4];
  for (auto& field : fields) {
    field = reader.ReadFieldValue();
    if (!field) return std::nullopt;
  }
  // The margins go through a number and back, so the stored text is FormatNumber's form, not the
  // file's spelling.
  return Settings{*fields[1], FormatNumber(TextToNumber(*fields[2]), true), FormatNumber(TextToNumber(*fields[3]), true)};
}

double MarginTextToNumber(QStringView text) {
  QString narrow = text.toString();
  // Comma to point first, so "1,5" reaches TypedTextToNumber as "1.5".
  narrow.replace(u',', u'.');
  return TypedTextToNumber(narrow);
}

bool WriteSettingsFile(const QString& settingsFilePath, const QString& headerPictureName,
                       const QString& leftMarginText, const QString& topMarginText) {
  // A file naming another picture would lose the header picture at the next start.
  if (!WritesBackWhole(headerPictureName)) return false;
  TextFileWriter writer;
  // This gives nine lines: an empty line, the picture name, the two margins as numbers, then five
  // empty lines. ReadSettingsFile reads back the first four as fields 0 to 3.
  writer.WriteEmptyLine();
  writer.WriteTextLine(headerPictureName);
  writer.WriteTextLine(MarginTextToNumber(leftMarginText));
  writer.WriteTextLine(MarginTextToNumber(topMarginText));
  for (int i = 0; i < 5; ++i) writer.WriteEmptyLine();
  return WriteFileAtomically(settingsFilePath, writer.bytes());
}

QString PrinterNameFilePath(const QString& settingsFolder, const QString& executableBaseName) {
  return settingsFolder + QStringLiteral("/qvprt") + executableBaseName;
}

bool WritePrinterNameFile(const QString& printerNameFilePath, const QString& printerName) {
  if (!WritesBackWhole(printerName)) return false;
  TextFileWriter writer;
  writer.WriteTextLine(printerName);
  for (int i = 0; i < 4; ++i) writer.WriteEmptyLine();
  // Every start selects the remembered printer again; a file that already says so is left as
  // it is rather than flushed to disk once more.
  if (ReadFileBytes(printerNameFilePath, kMaxSettingsFileBytes) == writer.bytes()) return true;
  return WriteFileAtomically(printerNameFilePath, writer.bytes());
}

std::optional<QString> ReadPrinterNameFile(const QString& printerNameFilePath) {
  const auto bytes = ReadSettingsBytes(printerNameFilePath);
  if (!bytes) return std::nullopt;
  // Only the first field is the name; the empty lines after it are not read.
  return TextFileReader(*bytes).ReadFieldValue();
}

}  // namespace ostrel
