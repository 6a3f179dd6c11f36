#pragma once

#include "document/file_panel.h"
#include "document/tag_file.h"
#include "document/tag_sheet.h"
#include "pictures/header_library.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Texts in failure messages as themselves rather than as code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) {
  *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace ostrel::testing {

// A sheet whose every text says which sheet, tag and field it is.
inline TagSheet LabelledSheet(const QString& label) {
  TagSheet sheet;
  for (int t = 0; t < kTagCount; ++t) {
    for (const FieldKind kind : kAllFieldKinds) {
      sheet.tags[t].text(kind) = QStringLiteral("%1 %2-%3").arg(label).arg(t).arg(FieldIndex(kind) + 1);
    }
  }
  for (const FieldKind kind : kAllFieldKinds) sheet.style(kind) = DefaultStyle(kind);
  return sheet;
}

// A data root "root" inside a temporary folder, with its picture library, a file beside the
// data root and a folder inside it; and a panel over a sheet that every test can tell apart
// from a loaded one.
class FilePanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    root_ = base_.path() + QStringLiteral("/root");
    ASSERT_TRUE(QDir().mkpath(HeaderLibrary::FolderIn(root_)));
    ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/dir")));
    Put(base_.path() + QStringLiteral("/outside"), WriteSheetFileBytes(LabelledSheet(QStringLiteral("outside"))));
    Put(root_ + QStringLiteral("/dir/inner"), WriteSheetFileBytes(LabelledSheet(QStringLiteral("inner"))));
    library_ = HeaderLibrary(HeaderLibrary::FolderIn(root_));
    sheet_ = LabelledSheet(QStringLiteral("current"));
    panel_.SetDataRoot(root_);
    panel_.SetLibrary(&library_);
    panel_.changed = [this] { ++changes_; };
  }

  QString InRoot(const QString& name) const { return root_ + u'/' + name; }
  static void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  void PutInRoot(const QString& name, const QByteArray& bytes) { Put(InRoot(name), bytes); }
  void PutSheetInRoot(const QString& name, const QString& label) {
    PutInRoot(name, WriteSheetFileBytes(LabelledSheet(label)));
  }
  QByteArray ReadInRoot(const QString& name) const {
    QFile file(InRoot(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The plain files directly in the data root, hidden ones too, sorted.
  QStringList FilesInRoot() const {
    QStringList names = QDir(root_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
  }

  QTemporaryDir base_;
  QString root_;
  HeaderLibrary library_;
  TagSheet sheet_;
  ScriptedPrompter prompter_;
  RecordingSheetEditing editing_{&sheet_};
  FilePanel panel_{sheet_, prompter_, editing_};
  int changes_ = 0;
};

}  // namespace ostrel::testing
