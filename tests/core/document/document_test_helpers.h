#pragma once

#include "document/tag_sheet.h"
#include "core/pictures/picture_test_helpers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

// Texts in failure messages as themselves rather than as code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ostrel::testing {

inline QString DocumentFixturePath(const QString& name) {
  return QStringLiteral(OSTREL_TEST_SOURCE_DIR "/fixtures/") + name;
}

inline QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return {};
  }
  return file.readAll();
}

inline bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The lines of a file that ends every line with CR LF, without their line ends.
inline QList<QByteArray> CrLfLines(QByteArray bytes) {
  if (bytes.endsWith("\r\n")) bytes.chop(2);
  QList<QByteArray> lines = bytes.split('\n');
  for (QByteArray& line : lines) {
    EXPECT_TRUE(line.endsWith('\r') || &line == &lines.back()) << "a line without CR LF";
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

// Every part of the sheet, for checking that an operation left it exactly as it was.
inline void ExpectSameSheet(const TagSheet& actual, const TagSheet& expected) {
  for (int t = 0; t < kTagCount; ++t) {
    EXPECT_EQ(actual.tags[t].texts, expected.tags[t].texts) << "tag " << t;
    EXPECT_EQ(actual.tags[t].lefts, expected.tags[t].lefts) << "tag " << t;
  }
  EXPECT_EQ(actual.styles, expected.styles);
  EXPECT_EQ(actual.headerPictureName, expected.headerPictureName);
  EXPECT_EQ(actual.headerPicture, expected.headerPicture);
  EXPECT_EQ(actual.backgroundColor, expected.backgroundColor);
  EXPECT_EQ(actual.currentTag, expected.currentTag);
  EXPECT_EQ(actual.currentField, expected.currentField);
}

// A sheet far from a new one in every member.
inline TagSheet BusySheet() {
  TagSheet sheet;
  for (int t = 0; t < kTagCount; ++t) {
    for (const FieldKind kind : kAllFieldKinds) {
      sheet.tags[t].text(kind) = QStringLiteral("前%1-%2").arg(t).arg(FieldIndex(kind) + 1);
      sheet.tags[t].left(kind) = 10 + t + FieldIndex(kind);
    }
  }
  for (const FieldKind kind : kAllFieldKinds) {
    sheet.style(kind) = FieldStyle{QStringLiteral("IPAPGothic"), 33.5 + FieldIndex(kind), true, true, true, 255};
  }
  sheet.SetHeaderPicture(QStringLiteral("007.bmp"), PatternPicture(40, 6, 7));
  sheet.backgroundColor = 65535;
  sheet.currentTag = 7;
  sheet.currentField = FieldKind::Price;
  return sheet;
}

}  // namespace ostrel::testing
