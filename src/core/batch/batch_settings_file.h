#pragma once

#include "printing/print_settings.h"

#include <QString>

#include <array>
#include <optional>

namespace ostrel {

// What the batch remembers from one run to the next, in a file of its own in the settings
// folder; the program's settings file stays as it is.
struct BatchSettings {
  std::array<QString, 6> templates;  // one a field, in field order
  PrintKind layout = PrintKind::Sheet;
  QString tablePath;  // the table last read, offered when the next one is chosen

  bool operator==(const BatchSettings&) const = default;
};

// "batch_templates.txt" in the settings folder.
QString BatchSettingsFilePath(const QString& settingsFolder);

// Ten lines in code page 932 with CR LF: "Ostrel batch templates", the six templates, "True"
// (where older versions kept whether long texts were condensed, as they now always are), the
// layout as the print panel's button number and the table's path (empty when code page 932
// cannot hold it). False when the file could not be written, or a template would not read back
// as itself (the old file then stays).
bool WriteBatchSettingsFile(const QString& path, const BatchSettings& settings);

// Nothing when the file is absent, cannot be read or is no such file. A file edited by hand
// may end its lines with a bare LF; a file of nine lines, as older versions wrote it, names no
// table; the eighth line's True or False is read past.
std::optional<BatchSettings> ReadBatchSettingsFile(const QString& path);

}  // namespace ostrel
