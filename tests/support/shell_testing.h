#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Readable failure messages: texts as UTF-8, bytes with everything outside printable ASCII
// shown as \xNN.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  *os << '"';
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && u != '\\' && u != '"') {
      *os << c;
    } else {
      *os << "\\x" << kHex[u >> 4] << kHex[u & 15];
    }
  }
  *os << '"';
}

namespace ostrel::testing {

// A fresh folder for one test, removed afterwards, with small helpers to lay out files in it.
class TempFolder {
 public:
  TempFolder() { EXPECT_TRUE(dir_.isValid()); }

  // The folder's path, or a path inside it.
  QString Path(const QString& relative = QString()) const {
    return relative.isEmpty() ? dir_.path() : dir_.path() + u'/' + relative;
  }

  QString MakeFolder(const QString& relative) const {
    const QString path = Path(relative);
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
  }

  // Writes a file, making the folders it lies in first.
  QString WriteFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = Path(relative);
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
  }

 private:
  QTemporaryDir dir_;
};

inline std::optional<QByteArray> ContentOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace ostrel::testing
