// Files that are not what the program expects in the place of each file it reads or writes:
// a FIFO (which would block a reader for ever), a folder, a socket, a link that leads nowhere
// and a link to a FIFO. Nothing may hang, each reader takes the file as missing, and no save
// writes through such a name. A case that hangs is stopped by the test's time limit.
#include "document/tag_file.h"
#include "editing/product_list.h"
#include "pictures/header_library.h"
#include "pictures/picture_services.h"
#include "settings/data_locations.h"
#include "settings/settings_files.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"
#include "support/shell_testing.h"
#include "text/text_file.h"

#include <QLocalServer>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::testing {
namespace {

enum class Special { Fifo, Folder, Socket, DanglingLink, LinkToFifo };

struct SpecialCase {
  const char* name;
  Special kind;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {
 protected:
  // Puts the special file at `path`; true when it is there.
  bool Put(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    switch (GetParam().kind) {
      case Special::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0;
      case Special::Folder:
        return QDir().mkpath(path);
      case Special::Socket:
        server_ = std::make_unique<QLocalServer>();
        return server_->listen(path);
      case Special::DanglingLink:
        return QFile::link(folder_.Path(QStringLiteral("nowhere")), path);
      case Special::LinkToFifo:
        return ::mkfifo(QFile::encodeName(folder_.Path(QStringLiteral("fifo"))).constData(), 0600) == 0 &&
               QFile::link(folder_.Path(QStringLiteral("fifo")), path);
    }
    return false;
  }
  // Still the special file, untouched.
  bool StillThere(const QString& path) const {
    struct stat link {};
    if (::lstat(QFile::encodeName(path).constData(), &link) != 0) return false;
    switch (GetParam().kind) {
      case Special::Fifo: return S_ISFIFO(link.st_mode);
      case Special::Folder: return S_ISDIR(link.st_mode);
      case Special::Socket: return S_ISSOCK(link.st_mode);
      case Special::DanglingLink:
        return S_ISLNK(link.st_mode) && !QFileInfo::exists(folder_.Path(QStringLiteral("nowhere")));
      case Special::LinkToFifo:
        struct stat target {};
        return S_ISLNK(link.st_mode) && ::stat(QFile::encodeName(path).constData(), &target) == 0 &&
               S_ISFIFO(target.st_mode);
    }
    return false;
  }

  TempFolder folder_;
  std::unique_ptr<QLocalServer> server_;
};

TEST_P(SpecialFiles, ReadersTakeThemAsMissing) {
  const QString file = folder_.Path(QStringLiteral("file"));
  ASSERT_TRUE(Put(file));

  EXPECT_EQ(ReadFileBytes(file, 1024), std::nullopt);
  EXPECT_EQ(ReadSettingsFile(file), std::nullopt);
  EXPECT_EQ(ReadPrinterNameFile(file), std::nullopt);
  EXPECT_EQ(ReadPictureFile(file, true), std::nullopt);
  EXPECT_TRUE(ReadProductFile(folder_.Path(), QStringLiteral("file")).price.isEmpty());

  TagSheet sheet;
  sheet.tags[0].texts[0] = QStringLiteral("kept");
  ScriptedPrompter prompter;
  RecordingSheetEditing editing(&sheet);
  EXPECT_FALSE(LoadSheetFile(file, sheet, HeaderLibrary(), prompter, editing));
  EXPECT_EQ(prompter.texts(),
            QStringList{QStringLiteral("このファイルは開けません。\r\n値札のデータではないか、壊れています。")});
  EXPECT_EQ(sheet.tags[0].texts[0], QStringLiteral("kept"));
  EXPECT_TRUE(StillThere(file));
}

TEST_P(SpecialFiles, PathFileInTheHomeFolderIsPassedOver) {
  ASSERT_TRUE(Put(folder_.Path(QStringLiteral("qvpath.txt"))));
  const QString driveRoot = folder_.Path() + u'/';
  EXPECT_EQ(ResolveDataParentFolder(driveRoot), driveRoot);
}

TEST_P(SpecialFiles, OldSettingsAreNotCarriedOverFromOne) {
  const QString current = folder_.MakeFolder(QStringLiteral("Ostrel28"));
  folder_.MakeFolder(QStringLiteral("Ostrel27"));
  ASSERT_TRUE(Put(folder_.Path(QStringLiteral("Ostrel27/ostrel.ini"))));
  MigrateSettingsFile(current);
  EXPECT_FALSE(QFileInfo::exists(current + QStringLiteral("/ostrel.ini")));
}

// A save never writes through the name nor replaces what stands there; a link it replaces.
TEST_P(SpecialFiles, SavesRefuseThem) {
  const QString file = folder_.Path(QStringLiteral("file"));
  ASSERT_TRUE(Put(file));
  const bool link = GetParam().kind == Special::DanglingLink || GetParam().kind == Special::LinkToFifo;
  if (link) {
    EXPECT_TRUE(WriteFileAtomically(file, "bytes"));
    EXPECT_EQ(ReadFileBytes(file, 100), QByteArray("bytes"));
    EXPECT_FALSE(QFileInfo::exists(folder_.Path(QStringLiteral("nowhere")))) << "nothing was made where a link led";
    return;
  }
  EXPECT_FALSE(WriteFileAtomically(file, "bytes"));
  EXPECT_FALSE(WriteSettingsFile(file, QStringLiteral("001.bmp"), QStringLiteral("0"), QStringLiteral("0")));
  EXPECT_FALSE(WritePrinterNameFile(file, QStringLiteral("A4")));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  EXPECT_FALSE(WriteBmpFile(picture, file));

  TagSheet sheet;
  ScriptedPrompter prompter;
  EXPECT_FALSE(SaveSheetFile(file, sheet, HeaderLibrary(), prompter));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, QStringLiteral("保存"));
  EXPECT_TRUE(prompter.asked[0].text.startsWith(QStringLiteral("ファイルを保存できませんでした。")));

  EXPECT_TRUE(StillThere(file));
  EXPECT_FALSE(QFileInfo::exists(folder_.Path(QStringLiteral("nowhere")))) << "nothing was made where a link leads";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles,
                         ::testing::Values(SpecialCase{"FIFO", Special::Fifo}, SpecialCase{"folder", Special::Folder},
                                           SpecialCase{"socket", Special::Socket},
                                           SpecialCase{"dangling link", Special::DanglingLink},
                                           SpecialCase{"link to a FIFO", Special::LinkToFifo}));

// A link to a regular file is read through; a save never writes through it: it replaces the
// link itself, and what the link led to stays as it was (a link planted in the settings folder
// cannot make the program write elsewhere).
TEST(LinkedFiles, ALinkIsReadThroughAndReplacedByASave) {
  TempFolder folder;
  const QString target = folder.WriteFile(QStringLiteral("real.ini"), "old");
  const QString link = folder.Path(QStringLiteral("link.ini"));
  ASSERT_TRUE(QFile::link(target, link));
  EXPECT_EQ(ReadFileBytes(link, 100), QByteArray("old"));
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFileBytes(link, 100), QByteArray("new"));
  EXPECT_EQ(ReadFileBytes(target, 100), QByteArray("old"));

  // A saved file keeps its mode; a read-only one stays as it is.
  const QString kept = folder.WriteFile(QStringLiteral("kept"), "old");
  ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(WriteFileAtomically(kept, "new"));
  EXPECT_EQ(QFile::permissions(kept), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// A FIFO put in a file's place between the reader's look at the name and its open is refused
// too: what was opened is checked again. Another thread swaps the name between a regular file and
// a FIFO (whose writer is held open, so a reader would wait on it for good) as fast as it can,
// while the reader opens the name again and again, until a swap has come between the two.
TEST(SwappedFiles, AFifoSwappedInBetweenTheLookAndTheOpenIsNotRead) {
  TempFolder folder;
  const QByteArray name = QFile::encodeName(folder.WriteFile(QStringLiteral("sheet"), "regular"));
  const QByteArray other = QFile::encodeName(folder.Path(QStringLiteral("fifo")));
  ASSERT_EQ(::mkfifo(other.constData(), 0600), 0);
  const int writer = ::open(other.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::atomic<bool> stop = false;
  std::atomic<long> swaps = 0;
  std::thread swapper([&] {
    while (!stop) {
      if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  int regular = 0, special = 0;
  for (int attempt = 0; attempt < 200000 && special == 0; ++attempt) {
    const auto file = OpenRegularFile(name);
    struct stat status {};
    if (file && ::fstat(file->handle(), &status) == 0) ++(S_ISREG(status.st_mode) ? regular : special);
  }
  stop = true;
  swapper.join();
  ::close(writer);
  EXPECT_EQ(special, 0) << "a FIFO was opened as a regular file";
  EXPECT_GT(regular, 0);
  EXPECT_GT(swaps, 1000) << "the name was hardly swapped: the reader met no swap";
}

}  // namespace
}  // namespace ostrel::testing
