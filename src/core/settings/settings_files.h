#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ostrel {

// What the settings file carries from one run to the next.
struct Settings {
  QString headerPictureName;
  QString leftMarginText;  // as the margin box shows it: 0.5, -2, 0
  QString topMarginText;
};

// "ostrel.ini" in the program folder when it exists there, else in the settings folder.
QString ChooseSettingsFilePath(const QString& settingsFolder, const QString& programFolder);

// The settings file and the printer-name file are a few lines; anything larger is not read.
inline constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// The settings file and the printer-name file are read with the lines of a file edited by hand
// on Linux (a bare LF) ending as a CR LF does: the bytes with every bare LF made a CR LF.
QByteArray WithCrLfLineEnds(QByteArrayView bytes);

// Nothing when the file is absent, cannot be read or holds fewer than four fields.
std::optional<Settings> ReadSettingsFile(const QString& settingsFilePath);

// Writes the nine lines. False when the file could not be written, or the picture name would
// not read back as itself (the old file then stays).
bool WriteSettingsFile(const QString& settingsFilePath, const QString& headerPictureName,
                       const QString& leftMarginText, const QString& topMarginText);

// A margin box's text as a number: "," becomes ".", full-width characters become half-width,
// then the leading number is taken.
double MarginTextToNumber(QStringView text);

// "qvprt" followed by the executable's base name, in the settings folder.
QString PrinterNameFilePath(const QString& settingsFolder, const QString& executableBaseName);

// False when the file could not be written, or the name would not read back as itself.
bool WritePrinterNameFile(const QString& printerNameFilePath, const QString& printerName);

// Nothing when the file is absent or cannot be read.
std::optional<QString> ReadPrinterNameFile(const QString& printerNameFilePath);

}  // namespace ostrel
