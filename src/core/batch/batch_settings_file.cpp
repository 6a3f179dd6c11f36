/*
 * Writes and reads what the batch remembers as a text file of one value per line, behind a fixed
 * first line that marks it. Writing refuses templates that would not read back unchanged, and it
 * replaces the file in one step. Reading checks the lines in order and gives nothing at the first
 * one that does not fit. The last line, the table path, is the only one that may be missing.
 */
#include "batch/batch_settings_file.h"

#include "settings/settings_files.h"
#include "text/text_file.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

// The first line, which tells the file from a tag file or any other given in its place.
constexpr char16_t kFirstLine[] = u"Ostrel batch templates";

}  // namespace

QString BatchSettingsFilePath(const QString& settingsFolder) {
  return settingsFolder + QStringLiteral("/batch_templates.txt");
}

bool WriteBatchSettingsFile(const QString& path, const BatchSettings& settings) {
  // Every template is checked before anything is written, so a refusal leaves the old file as it
  // was.
  if (!std::all_of(settings.templates.begin(), settings.templates.end(), WritesBackWhole)) return false;
  TextFileWriter writer;
  writer.WriteTextLine(kFirstLine);
  for (const QString& text : settings.templates) writer.WriteTextLine(text);
  // Older versions read their condensing here; they condense too.
  writer.WriteTextLine(true);
  writer.WriteTextLine(static_cast<double>(settings.layout));
  // A path that would not read back is written as empty, so the rest of the file still reads.
  writer.WriteTextLine(WritesBackWhole(settings.tablePath) ? settings.tablePath : QString());
  return WriteFileAtomically(path, writer.bytes());
}

std::optional<BatchSettings> ReadBatchSettingsFile(const QString& path) {
  const auto bytes = ReadFileBytes(path, kMaxSettingsFileBytes);
  if (!bytes) return std::nullopt;
  // Bare LF endings are turned into CR LF, so a file edited by hand reads like a written one.
  TextFileReader reader(WithCrLfLineEnds(*bytes));
  if (reader.ReadFieldValue() != QStringView(kFirstLine)) return std::nullopt;
  BatchSettings settings;
  // Exactly six template lines are read; a file that ends early gives nothing.
  for (QString& text : settings.templates) {
    const auto value = reader.ReadFieldValue();
    if (!value) return std::nullopt;
    text = *value;
  }
  const auto condensing = reader.ReadFieldValue();
  // The value itself is not used, but it must be True or False for the file to count as a batch
  // settings file.
  if (condensing != u"True" && condensing != u"False") return std::nullopt;
  const auto layout = reader.ReadFieldValue();
  if (!layout) return std::nullopt;
  const double kind = TextToNumber(*layout);
  // Only a whole number from 0 to Card's value is accepted; "1.5" and "-1" are refused.
  if (kind != std::trunc(kind) || kind < 0 || kind > static_cast<int>(PrintKind::Card)) return std::nullopt;
  settings.layout = static_cast<PrintKind>(kind);
  // A nine-line file has no path line and gives an empty path.
  settings.tablePath = reader.ReadFieldValue().value_or(QString());
  return settings;
}

}  // namespace ostrel
