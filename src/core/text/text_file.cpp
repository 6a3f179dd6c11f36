#include "text/text_file.h"

#include "text/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace ostrel {

double TextToNumber(QStringView text) {
  // Gather the characters of the leading number, passing over blanks, tabs and line feeds.
  std::string number;
  enum class Stage { Sign, Integer, Fraction, ExponentSign, Exponent } stage = Stage::Sign;
  bool hasDigits = false;
  std::string exponent;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'\t' || u == u'\n') continue;
    const bool digit = u >= u'0' && u <= u'9';
    if (stage == Stage::Sign && (u == u'+' || u == u'-')) {
      if (u == u'-') number += '-';
      stage = Stage::Integer;
    } else if ((stage == Stage::Sign || stage == Stage::Integer) && digit) {
      number += static_cast<char>(u);
      hasDigits = true;
      stage = Stage::Integer;
    } else if ((stage == Stage::Sign || stage == Stage::Integer) && u == u'.') {
      number += '.';
      stage = Stage::Fraction;
    } else if (stage == Stage::Fraction && digit) {
      number += static_cast<char>(u);
      hasDigits = true;
    } else if ((stage == Stage::Integer || stage == Stage::Fraction) && hasDigits && (u == u'E' || u == u'e')) {
      stage = Stage::ExponentSign;
    } else if (stage == Stage::ExponentSign && (u == u'+' || u == u'-')) {
      if (u == u'-') exponent += '-';
      stage = Stage::Exponent;
    } else if ((stage == Stage::ExponentSign || stage == Stage::Exponent) && digit) {
      exponent += static_cast<char>(u);
      stage = Stage::Exponent;
    } else {
      break;
    }
  }
  if (!hasDigits) return 0.0;
  if (!exponent.empty() && exponent != "-") number += "e" + exponent;
  if (number.front() == '.' || (number.size() > 1 && number[0] == '-' && number[1] == '.')) {
    number.insert(number.begin() + (number.front() == '-' ? 1 : 0), '0');
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return 0.0;
  return value == 0.0 ? 0.0 : value;  // no negative zero
}

QString ToHalfWidth(QStringView text) {
  QString narrow = text.toString();
  for (QChar& c : narrow) {
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) c = QChar(c.unicode() - 0xFEE0);
    else if (c.unicode() == 0x3000) c = u' ';
  }
  return narrow;
}

double TypedTextToNumber(QStringView text) { return TextToNumber(ToHalfWidth(text)); }

QString FormatNumber(double value, bool zeroBeforePoint) {
  if (!std::isfinite(value) || value == 0.0) return QStringLiteral("0");
  // Shortest digits that read back as the same double, then laid out in the usual way:
  // plain decimals from 1E-4 up to below 1E+15, an exponent beyond.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
  std::string scientific(buffer, result.ptr);
  const auto ePos = scientific.find('e');
  std::string digits = scientific.substr(0, ePos);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::stoi(scientific.substr(ePos + 1));

  std::string text;
  if (exponent >= 15 || exponent < -4) {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text.append(1, '.').append(digits, 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += exp;
  } else if (exponent >= 0) {
    if (static_cast<int>(digits.size()) <= exponent + 1) {
      text = digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0');
    } else {
      text = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    }
  } else {
    text = (zeroBeforePoint ? "0." : ".") + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  if (value < 0) text.insert(text.begin(), '-');
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

void TextFileWriter::WriteTextLine(QStringView text) {
  // Read back as a value, a text with a comma, or one that begins with a blank or a double
  // quote, would come back cut or changed; such a name would be lost from the file. In double
  // quotes it comes back whole, unless it holds a double quote itself.
  const bool readsBackPlain = !text.contains(u',') && !text.startsWith(u' ') && !text.startsWith(u'"');
  if (readsBackPlain || text.contains(u'"')) {
    bytes_ += EncodeCp932(text);
  } else {
    bytes_ += '"' + EncodeCp932(text) + '"';
  }
  bytes_ += "\r\n";
}

void TextFileWriter::WriteTextLine(double number) {
  const QString shortest = FormatNumber(number, false);
  bytes_ += shortest.startsWith(u'-') ? "" : " ";
  bytes_ += shortest.toLatin1();
  bytes_ += " \r\n";
}

void TextFileWriter::WriteTextLine(bool truth) { bytes_ += truth ? "True\r\n" : "False\r\n"; }

void TextFileWriter::WriteEmptyLine() { bytes_ += "\r\n"; }

bool WritesBackWhole(QStringView text) {
  TextFileWriter writer;
  writer.WriteTextLine(text);
  return TextFileReader(writer.bytes()).ReadFieldValue() == text;
}

TextFileReader::TextFileReader(QByteArrayView bytes) : text_(DecodeCp932(bytes)) {}

bool TextFileReader::AtLineEnd(qsizetype index) const {
  return index >= text_.size() || (text_[index] == u'\r' && index + 1 < text_.size() && text_[index + 1] == u'\n');
}

std::optional<QString> TextFileReader::ReadFieldValue() {
  if (!continuesLine_ && position_ >= text_.size()) return std::nullopt;

  // One pass forward from the current position: the work done is the length of the value and
  // of what is skipped, never the rest of the line or of the file.
  qsizetype pos = position_;
  while (!AtLineEnd(pos) && text_[pos] == u' ') ++pos;

  QString value;
  qsizetype stop = pos;  // the comma or the line end behind the value
  const bool quoted = !AtLineEnd(pos) && text_[pos] == u'"';
  if (quoted) {
    qsizetype close = pos + 1;
    while (!AtLineEnd(close) && text_[close] != u'"') ++close;
    value = text_.mid(pos + 1, close - pos - 1);
    // What follows the closing quote up to the next comma belongs to no value.
    stop = close;
  }
  while (!AtLineEnd(stop) && text_[stop] != u',') ++stop;
  if (!quoted) value = text_.mid(pos, stop - pos);

  if (stop < text_.size() && text_[stop] == u',') {
    position_ = stop + 1;
    continuesLine_ = true;
  } else {
    position_ = stop + 2;  // behind the CR LF, or beyond the end on the last line
    continuesLine_ = false;
  }
  return value;
}

std::unique_ptr<QFile> OpenRegularFile(const QByteArray& name) {
  struct stat status {};
  if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  // Without blocking, and checked again on what was opened: something else may have been put
  // in the file's place meanwhile.
  const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  auto file = std::make_unique<QFile>();
  if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return nullptr;
  }
  return file;
}

std::unique_ptr<QFile> OpenRegularFile(const QString& path) { return OpenRegularFile(QFile::encodeName(path)); }

std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes) {
  return ReadFileBytes(QFile::encodeName(path), maxBytes);
}

std::optional<QByteArray> ReadFileBytes(const QByteArray& nativePath, qint64 maxBytes) {
  const auto file = OpenRegularFile(nativePath);
  if (!file) return std::nullopt;
  if (file->size() > maxBytes) return std::nullopt;
  QByteArray bytes = file->read(maxBytes + 1);
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

bool OpenFileReplacement(QSaveFile& file, QIODevice::OpenMode mode) {
  const QString path = file.fileName();
  // What stands under the name, a link followed: a regular file, or nothing at all.
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (::lstat(name.constData(), &status) == 0) {
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  // The rename would replace a file that may not be written to; such a file stays.
  if (QFileInfo(path).isFile()) {
    QFile existing(path);
    if (!existing.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  }
  return file.open(mode);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  // The file keeps its mode; a new one gets the mode the user's file-creation mask leaves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0666 & ~mask;
  // What stands under the name itself: nothing, a regular file that may be written to, or a
  // link, which the rename replaces and nothing is written through.
  struct stat status {};
  if (::lstat(name.constData(), &status) == 0) {
    if (S_ISREG(status.st_mode)) {
      if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) return false;
      mode = status.st_mode & 07777;
    } else if (!S_ISLNK(status.st_mode)) {
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  // A new hidden file beside it (a name as long as a name may be leaves no room for more).
  const qsizetype slash = name.lastIndexOf('/');
  QByteArray temporary = name.left(slash + 1) + ".ostrel-save.XXXXXX";
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return false;
  bool written = true;
  for (qsizetype done = 0; written && done < bytes.size();) {
    const ssize_t put = ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (put < 0 && errno == EINTR) continue;
    written = put > 0;
    done += std::max<ssize_t>(put, 0);
  }
  written = written && ::fchmod(descriptor, mode) == 0;
  written = ::fsync(descriptor) == 0 && written;
  written = ::close(descriptor) == 0 && written;
  if (!written || ::rename(temporary.constData(), name.constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

}  // namespace ostrel
