#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSaveFile;

namespace ostrel {

// The leading number of a text. Blanks, tabs and line feeds anywhere are ignored; an optional
// sign, digits, an optional "." with digits and an optional exponent (E or e, an optional sign
// and digits) are read; reading stops at the first other character. A text without a number,
// or one whose number does not fit a double, gives 0. Only "." is a decimal point.
double TextToNumber(QStringView text);

// The text with the full-width forms of ASCII characters, which an input method types, and the
// ideographic space as their ASCII forms: "１，９８０" gives "1,980".
QString ToHalfWidth(QStringView text);

// The leading number of a text typed into a box, where an input method may have typed it in
// full width: full-width digits, signs, period and blanks count as their ASCII forms.
double TypedTextToNumber(QStringView text);

// A number in its shortest decimal form with "." as the decimal point, as the text files and
// the margin boxes show it: 1.5, -2, 0, 1E+20. With `zeroBeforePoint` false a magnitude below
// one has no zero before the point (.5), as the files write it.
QString FormatNumber(double value, bool zeroBeforePoint);

// Rounds to the nearest whole number, halves to the even neighbour (10.5 gives 10).
double RoundHalfEven(double value);

// Writes a text file by the rules every file of the system follows: code page 932, CR LF after
// every line, no byte-order mark.
class TextFileWriter {
 public:
  // A text, without quotes; a character code page 932 cannot hold becomes "?". Only a text that
  // would not read back as itself (a comma, a blank or a double quote at its start) and holds
  // no double quote is written in double quotes.
  void WriteTextLine(QStringView text);
  // A text given as a literal (u"..."), which would otherwise be taken for a truth value.
  void WriteTextLine(const char16_t* text) { WriteTextLine(QStringView(text)); }
  // A narrow literal would be taken for a truth value too, and its encoding is unknown.
  void WriteTextLine(const char* text) = delete;
  // A number: a blank (a minus sign for a negative value), its shortest form, one blank.
  void WriteTextLine(double number);
  // True or False.
  void WriteTextLine(bool truth);
  // A line holding only its line end.
  void WriteEmptyLine();

  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

// True when a text written by WriteTextLine reads back as itself: code page 932 holds every
// character of it, and it holds no line end and no double quote that quoting would need to
// keep. A name that is not is never written, so that no file names something else.
bool WritesBackWhole(QStringView text);

// Reads the values of a text file one at a time (the file's bytes are decoded from code page
// 932 first). Lines end with CR LF; text after the last CR LF counts as a last line.
class TextFileReader {
 public:
  explicit TextFileReader(QByteArrayView bytes);

  // The next value: blanks before it are skipped; a value that begins with a double quote ends
  // at the next double quote; any other value runs to the next comma or the line's end, and
  // after a comma the next value is read from behind it on the same line. Blanks at the end of
  // an unquoted value are kept. Reading beyond the last line gives nothing.
  std::optional<QString> ReadFieldValue();

 private:
  // True at a CR LF and at the end of the text.
  bool AtLineEnd(qsizetype index) const;

  QString text_;
  qsizetype position_ = 0;        // where the next line starts, or the rest of the current one
  bool continuesLine_ = false;    // the last value ended at a comma on the current line
};

// The file opened for reading when it is a regular file (or a link to one); nothing for a
// folder, a FIFO, a device or a socket, which are never opened in a way that could block.
// A native path is the file system's own bytes, for names that are no UTF-8.
std::unique_ptr<QFile> OpenRegularFile(const QByteArray& nativePath);
std::unique_ptr<QFile> OpenRegularFile(const QString& path);

// The whole content of a regular file, or nothing when it cannot be read or is larger than
// `maxBytes`.
std::optional<QByteArray> ReadFileBytes(const QByteArray& nativePath, qint64 maxBytes);
std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes);

// Replaces the file only once the new content is completely written (a temporary file in the
// same folder, then a rename). What it replaces is the name itself: a regular file that may be
// written to (its mode kept), or a link, which is replaced and never written through, wherever
// it leads; nothing else (a folder, a FIFO) is ever replaced. False when the file could not be
// written; the old one stays.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Opens a save file to replace the file of its name, for content written piece by piece (the
// PDF files the clerk names): the new content is put in place by commit(), and dropped when the
// save file is dropped uncommitted. A regular file, or a link to one (whose target is then
// replaced), is replaced; nothing else. False when that file may not be replaced. Open it
// unbuffered where a failed write must fail the commit: a failed flush does not.
bool OpenFileReplacement(QSaveFile& file, QIODevice::OpenMode mode);

}  // namespace ostrel
