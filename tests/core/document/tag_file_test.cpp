#include "document/tag_file.h"

#include "document/sheet_editing.h"
#include "document_test_helpers.h"
#include "pictures/header_library.h"
#include "pictures/picture_services.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include "support/permissions_enforced.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace ostrel::testing {
namespace {

// The exact messages a refused load and a missing header picture must show, compared in full.
const QString kCannotOpen = QStringLiteral("このファイルは開けません。\r\n値札のデータではないか、壊れています。");
const QString kPictureDeleted = QStringLiteral("見出し画像は削除されています");

// The sheet that fixtures/full_sheet.tag describes: every row styled away from its default,
// Japanese texts, both kinds of comma, the marker's own letters, and blanks and a double quote
// at the ends of texts.
TagSheet FullSheet() {
  TagSheet sheet;
  sheet.style(FieldKind::TopLine) = {QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true, false, false, 255};
  sheet.style(FieldKind::ProductName) = {QStringLiteral("ＭＳ 明朝"), 24, false, true, false, 16777215};
  sheet.style(FieldKind::DetailLine1) = {QStringLiteral("Noto Sans"), 0.75, false, false, true, 65280};
  sheet.style(FieldKind::DetailLine2) = {QStringLiteral("ＭＳ Ｐゴシック"), 9.1234, true, true, true, 16711680};
  sheet.style(FieldKind::BottomLine) = {QStringLiteral("IPAPGothic"), 72, false, false, false, 8421504};
  sheet.style(FieldKind::Price) = {QStringLiteral("ＭＳ Ｐゴシック"), 20.5, true, false, true, 255};
  sheet.tags[0].texts = {QStringLiteral("新鮮野菜"),     QStringLiteral("北海道産　じゃがいも"),
                         QStringLiteral("1袋（5個入り）"), QStringLiteral("  先頭に空白"),
                         QStringLiteral("\"引用符から"),   QStringLiteral("1,980")};
  sheet.tags[1].texts = {QStringLiteral("Ａ，Ｂ"),        QStringLiteral("&%$,x"), QStringLiteral("末尾に空白  "),
                         QString(),                     QStringLiteral("①髙﨑"), QStringLiteral("￥1,280")};
  // Tags 2 to 9 get texts naming their tag and row, so a text landing in the wrong tag or row
  // fails the comparison.
  for (int t = 2; t < kTagCount; ++t) {
    for (int k = 1; k <= 6; ++k) sheet.tags[t].texts[k - 1] = QStringLiteral("商品%1の行%2").arg(t).arg(k);
  }
  sheet.SetHeaderPicture(QStringLiteral("003.bmp"), PatternPicture(60, 8, 3));
  return sheet;
}

// What the editor is asked, in order, with the sheet as the editor finds it at each call.
class SnapshotEditing : public SheetEditing {
 public:
  // Keeps a reference to the sheet being loaded, so each snapshot shows the sheet at the moment of
  // the call, not after the load; the sheet must outlive this object.
  explicit SnapshotEditing(const TagSheet& sheet) : sheet_(sheet) {}
  void SelectField(int tag, FieldKind kind) override {
    log.push_back(QStringLiteral("select %1 %2").arg(tag).arg(static_cast<int>(kind)));
  }
  void CenterTagFields(int tag) override {
    log.push_back(QStringLiteral("centre %1").arg(tag));
    // Copies the tag's six texts and all six styles, to prove both were in place before this tag
    // was centred.
    textsAtCentring.push_back(sheet_.tags[tag].texts);
    stylesAtCentring.push_back(sheet_.styles);
  }
  QStringList log;
  std::vector<std::array<QString, 6>> textsAtCentring;
  std::vector<std::array<FieldStyle, 6>> stylesAtCentring;

 private:
  const TagSheet& sheet_;
};

// The expected call order: tags 0 to 9 centred in turn, then one selection; "select 0 1" is tag 0
// with FieldKind::TopLine, whose int value is 1 by the log format above.
QStringList LoadLog() {
  QStringList log;
  for (int t = 0; t < kTagCount; ++t) log << QStringLiteral("centre %1").arg(t);
  log << QStringLiteral("select 0 1");
  return log;
}

// A data root in a temporary folder with its header picture library.
class TagFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // The header picture library folder must exist before HeaderLibrary is pointed at it.
    ASSERT_TRUE(QDir(root_.path()).mkpath(HeaderLibrary::FolderIn(root_.path())));
    library_ = HeaderLibrary(HeaderLibrary::FolderIn(root_.path()));
  }

  QString RootPath(const QString& name) const { return root_.path() + u'/' + name; }
  QString LibraryPath(const QString& name) const { return library_.folder() + u'/' + name; }
  void PutInLibrary(const QString& name, const QImage& picture) {
    ASSERT_TRUE(picture.save(LibraryPath(name), "BMP"));
  }
  QString WriteTagFile(const QByteArray& bytes, const QString& name = QStringLiteral("値札.tag")) {
    const QString path = RootPath(name);
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
  }
  // Every file and folder under the data root, relative to it.
  QStringList EverythingUnderRoot() const {
    QStringList found;
    // Hidden and system entries are listed too, so a temporary file left by a failed save would
    // show up.
    QDirIterator it(root_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(root_.path()).relativeFilePath(it.next());
    found.sort();
    return found;
  }

  QTemporaryDir root_;
  HeaderLibrary library_;
  ScriptedPrompter prompter_;
};

// A line put into a file in place of another, with a name for the test's output.
struct LineCase {
  const char* name;
  QByteArray line;
};

// gtest uses this to name each parameter by its case name, not by its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The line number counts from 1; the CR is put back because splitting on LF leaves it on each
// line, so the file keeps its CRLF ends.
QByteArray WithLine(QByteArray fileBytes, int lineNumber, const QByteArray& replacement) {
  QList<QByteArray> lines = fileBytes.split('\n');
  lines[lineNumber - 1] = replacement + '\r';
  return lines.join('\n');
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(TagFileTest, NewSheetSavedAtOnceIsTheNewSheetFileByteForByte) {
  TagSheet sheet;
  RecordingSheetEditing editing(&sheet);
  // ResetSheet gives the sheet of a new document, which must equal new_sheet.tag exactly.
  ResetSheet(sheet, editing);
  const QByteArray expected = ReadWholeFile(DocumentFixturePath(QStringLiteral("new_sheet.tag")));
  ASSERT_EQ(CrLfLines(expected).size(), 108);

  // Both paths must give the same bytes: the in-memory writer and a real save, which also asks
  // nothing.
  EXPECT_EQ(WriteSheetFileBytes(sheet), expected);

  const QString path = RootPath(QStringLiteral("新規.tag"));
  ASSERT_TRUE(SaveSheetFile(path, sheet, library_, prompter_));
  EXPECT_EQ(ReadWholeFile(path), expected);
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(TagFileTest, FullSheetIsWrittenAsTheFullSheetFileByteForByte) {
  const TagSheet sheet = FullSheet();
  // The picture goes into the library first, so the save finds it there and the output can be
  // compared alone.
  PutInLibrary(sheet.headerPictureName, sheet.headerPicture);
  const QString path = RootPath(QStringLiteral("full.tag"));

  ASSERT_TRUE(SaveSheetFile(path, sheet, library_, prompter_));

  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(DocumentFixturePath(QStringLiteral("full_sheet.tag"))));
}

// Sizes are clamped and shortened on writing: 5000 becomes 2000, 9.87654321 becomes 9.8765 (four
// decimals), and 12.00001 becomes 12; lines[3], [9] and [33] are the size lines of the first,
// second and sixth styles.
TEST_F(TagFileTest, SizesAreWrittenSoThatTheFileOpensAgain) {
  TagSheet sheet = FullSheet();
  sheet.style(FieldKind::TopLine).size = 5000;
  sheet.style(FieldKind::ProductName).size = 9.87654321;
  sheet.style(FieldKind::Price).size = 12.00001;
  const QByteArray bytes = WriteSheetFileBytes(sheet);
  const QList<QByteArray> lines = CrLfLines(bytes);
  EXPECT_EQ(lines[3], " 2000 ");
  EXPECT_EQ(lines[9], " 9.8765 ");
  EXPECT_EQ(lines[33], " 12 ");
  // Reading the written bytes back must give the adjusted sizes, so what is saved always opens
  // again.
  const auto read = ReadSheetFileBytes(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->styles[0].size, 2000);
  EXPECT_EQ(read->styles[1].size, 9.8765);
}

TEST_F(TagFileTest, CharacterWithoutCodePage932FormIsWrittenAsQuestionMark) {
  TagSheet sheet = FullSheet();
  sheet.tags[9].text(FieldKind::Price) = QStringLiteral("😀食") + QChar(0x20AC);
  const QList<QByteArray> lines = CrLfLines(WriteSheetFileBytes(sheet));
  // The emoji is one character although it takes two UTF-16 units, so it gives a single '?', as
  // does the euro sign; the kanji between them keeps its two-byte form.
  EXPECT_EQ(lines[97], QByteArray("&%$#?\x90\x48?"));
}

// The yen sign typed and the backslash read from a file are both byte 5C, which reads back as
// U+005C and shows as the yen sign again.
TEST_F(TagFileTest, YenSignAndBackslashAreWrittenAsByte5CAndReadBackAsTheSameShownText) {
  TagSheet sheet = FullSheet();
  sheet.tags[8].text(FieldKind::Price) = QStringLiteral("¥198");
  sheet.tags[9].text(FieldKind::Price) = QStringLiteral("\\198");
  const QByteArray bytes = WriteSheetFileBytes(sheet);
  const QList<QByteArray> lines = CrLfLines(bytes);
  // lines[91] and lines[97] are the price lines of tags 8 and 9; both texts give the same byte 5C.
  EXPECT_EQ(lines[91], QByteArray("&%$#\x5C" "198"));
  EXPECT_EQ(lines[97], QByteArray("&%$#\x5C" "198"));

  const auto read = ReadSheetFileBytes(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->texts[8][5], QStringLiteral("\\198"));
  EXPECT_EQ(ShownFieldText(read->texts[8][5]), QStringLiteral("¥198"));
  // Writing the texts read back gives the same bytes again, so the yen and backslash round trip is
  // stable.
  TagSheet again = sheet;
  for (int t = 0; t < kTagCount; ++t) again.tags[t].texts = read->texts[t];
  EXPECT_EQ(WriteSheetFileBytes(again), bytes);
}

TEST_F(TagFileTest, SaveReplacesAnOlderFile) {
  // The old content is replaced in full: no tail of the 5000 'x' bytes may remain after the new
  // file.
  const QString path = WriteTagFile(QByteArray(5000, 'x'));
  TagSheet sheet;
  RecordingSheetEditing editing(&sheet);
  ResetSheet(sheet, editing);

  ASSERT_TRUE(SaveSheetFile(path, sheet, library_, prompter_));

  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(DocumentFixturePath(QStringLiteral("new_sheet.tag"))));
}

TEST_F(TagFileTest, SavePutsAMissingHeaderPictureBackUnderItsName) {
  TagSheet sheet = FullSheet();
  // 004.bmp is not in the library, so the save must write it there from the sheet's own pixels.
  sheet.SetHeaderPicture(QStringLiteral("004.bmp"), PatternPicture(90, 9, 4));

  ASSERT_TRUE(SaveSheetFile(RootPath(QStringLiteral("a.tag")), sheet, library_, prompter_));

  ASSERT_TRUE(library_.Holds(QStringLiteral("004.bmp")));
  const auto written = ReadPictureFile(LibraryPath(QStringLiteral("004.bmp")), true);
  ASSERT_TRUE(written);
  EXPECT_TRUE(SamePixels(*written, sheet.headerPicture));
  EXPECT_EQ(CrLfLines(ReadWholeFile(RootPath(QStringLiteral("a.tag"))))[1], "004.bmp");
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(TagFileTest, SaveLeavesAHeaderPictureFileThatIsThere) {
  TagSheet sheet = FullSheet();
  sheet.SetHeaderPicture(QStringLiteral("004.bmp"), PatternPicture(90, 9, 4));
  const QImage other = PatternPicture(30, 3, 9);
  // A different picture already under the name must be kept byte for byte, not overwritten with
  // the sheet's.
  PutInLibrary(QStringLiteral("004.bmp"), other);
  const QByteArray before = ReadWholeFile(LibraryPath(QStringLiteral("004.bmp")));

  ASSERT_TRUE(SaveSheetFile(RootPath(QStringLiteral("a.tag")), sheet, library_, prompter_));

  EXPECT_EQ(ReadWholeFile(LibraryPath(QStringLiteral("004.bmp"))), before);
}

TEST_F(TagFileTest, SaveNeverWritesAPictureOutsideTheLibrary) {
  const QString names[] = {"../escape.bmp", "sub/escape.bmp", "..", ".", "a\\b.bmp", "tab\t.bmp", ""};
  for (const QString& name : names) {
    TagSheet sheet = FullSheet();
    sheet.headerPictureName = name;  // as a damaged settings file could leave it
    sheet.headerPicture = PatternPicture(20, 4);
    // The sub folder is made in each round, so an escape into it would show as an extra entry in
    // the listing; mkpath succeeds when it already exists.
    ASSERT_TRUE(QDir(library_.folder()).mkpath(QStringLiteral("sub")));

    // The result is not checked; only what ends up on disk matters for these names.
    SaveSheetFile(RootPath(QStringLiteral("a.tag")), sheet, library_, prompter_);

    EXPECT_EQ(EverythingUnderRoot(), QStringList({"a.tag", "見出し画像_Data", "見出し画像_Data/sub"}))
        << name.toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// Saving that fails

void ExpectSaveFailureReported(const ScriptedPrompter& prompter) {
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, QStringLiteral("保存"));
  EXPECT_EQ(prompter.asked[0].buttons, MessageButtons::Ok);
  EXPECT_FALSE(prompter.asked[0].text.isEmpty());
}

TEST_F(TagFileTest, SaveToAPathThatCannotBeAFileIsReported) {
  ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("folder.tag")));
  // One path is a folder and one has a parent that does not exist; neither may be created or
  // replaced.
  const QString paths[] = {RootPath(QStringLiteral("folder.tag")), RootPath(QStringLiteral("no such folder/a.tag"))};
  for (const QString& path : paths) {
    ScriptedPrompter prompter;
    EXPECT_FALSE(SaveSheetFile(path, FullSheet(), library_, prompter)) << path.toStdString();
    ExpectSaveFailureReported(prompter);
  }
  EXPECT_TRUE(QFileInfo(RootPath(QStringLiteral("folder.tag"))).isDir());
  EXPECT_FALSE(QFileInfo::exists(RootPath(QStringLiteral("no such folder"))));
}

TEST_F(TagFileTest, SaveThatRunsOutOfSpaceLeavesTheOldFile) {
  const QByteArray old = ReadWholeFile(DocumentFixturePath(QStringLiteral("new_sheet.tag")));
  const QString path = WriteTagFile(old);
  // A file size limit stands for a full disk: the write of the new file stops after 200 bytes,
  // as a write does when the disk fills part-way. The short write must fail the save.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Without this, passing the file size limit would raise SIGXFSZ and end the test process;
  // ignored, the write fails with an error instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so setrlimit can raise it back to the saved value afterwards.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  const bool savedOk = SaveSheetFile(path, FullSheet(), library_, prompter_);

  // The limit and the handler are restored before any check, so later file writes are not cut
  // short.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(savedOk) << "a save cut short was taken for a complete one";
  ExpectSaveFailureReported(prompter_);
  EXPECT_EQ(ReadWholeFile(path), old);
  // Nothing half-written is left behind.
  EXPECT_EQ(EverythingUnderRoot(), QStringList({"値札.tag", "見出し画像_Data"}));
}

TEST_F(TagFileTest, SaveOverAReadOnlyFileLeavesIt) {
  const QByteArray old = ReadWholeFile(DocumentFixturePath(QStringLiteral("new_sheet.tag")));
  const QString path = WriteTagFile(old);
  // The file is made read-only while its folder stays writable, so the save must still not replace
  // it.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
  bool saved = true;
  {
    testing::PermissionsEnforced enforced;  // also when the tests run as root
    // The scope ends the enforcement before the checks run.
    saved = SaveSheetFile(path, FullSheet(), library_, prompter_);
  }
  EXPECT_FALSE(saved);

  ExpectSaveFailureReported(prompter_);
  EXPECT_EQ(ReadWholeFile(path), old);
}

TEST_F(TagFileTest, SaveIntoAReadOnlyFolderLeavesTheOldFile) {
  const QByteArray old = ReadWholeFile(DocumentFixturePath(QStringLiteral("new_sheet.tag")));
  const QString path = WriteTagFile(old);
  const auto fullAccess = QFile::permissions(root_.path());
  // The folder can be read and entered but not written, so no entry can be added, renamed or
  // removed in it; the tag file's own permissions are left as they were.
  ASSERT_TRUE(QFile::setPermissions(root_.path(), QFile::ReadOwner | QFile::ExeOwner));
  bool result = true;
  {
    testing::PermissionsEnforced enforced;
    result = SaveSheetFile(path, FullSheet(), library_, prompter_);
  }
  // Full access is given back so the checks can read the file and QTemporaryDir can delete the
  // folder.
  QFile::setPermissions(root_.path(), fullAccess);

  EXPECT_FALSE(result);
  ExpectSaveFailureReported(prompter_);
  EXPECT_EQ(ReadWholeFile(path), old);
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(TagFileTest, FullSheetFileLoadsEveryValue) {
  const TagSheet expected = FullSheet();
  PutInLibrary(expected.headerPictureName, expected.headerPicture);
  // Loading into a busy sheet shows that every value is replaced, not merely filled in where
  // empty.
  TagSheet sheet = BusySheet();
  SnapshotEditing editing(sheet);

  ASSERT_TRUE(LoadSheetFile(DocumentFixturePath(QStringLiteral("full_sheet.tag")), sheet, library_, prompter_, editing));

  for (int t = 0; t < kTagCount; ++t) EXPECT_EQ(sheet.tags[t].texts, expected.tags[t].texts) << "tag " << t;
  EXPECT_EQ(sheet.styles, expected.styles);
  EXPECT_EQ(sheet.headerPictureName, QStringLiteral("003.bmp"));
  EXPECT_TRUE(SamePixels(sheet.headerPicture, expected.headerPicture));
  // The background colour is not stored in a tag file, so the load must leave it as it was.
  EXPECT_EQ(sheet.backgroundColor, BusySheet().backgroundColor);
  EXPECT_TRUE(prompter_.asked.empty());
  // Each tag is centred once its six texts and the new styles are in place; then field 1 of
  // tag 0 is selected.
  EXPECT_EQ(editing.log, LoadLog());
  ASSERT_EQ(editing.textsAtCentring.size(), 10u);
  for (int t = 0; t < kTagCount; ++t) {
    EXPECT_EQ(editing.textsAtCentring[t], expected.tags[t].texts) << t;
    EXPECT_EQ(editing.stylesAtCentring[t], expected.styles) << t;
  }
}

// A saved sheet opens again unchanged, also one whose header picture and font names hold a
// comma, which must not shift the values behind them.
TEST_F(TagFileTest, SavedSheetLoadsBackUnchanged) {
  TagSheet withCommas = FullSheet();
  const QImage picture = PatternPicture(20, 4, 3);
  PutInLibrary(QStringLiteral("a,b.bmp"), picture);
  withCommas.SetHeaderPicture(QStringLiteral("a,b.bmp"), picture);
  withCommas.styles[0].fontName = QStringLiteral("Font, Bold");
  // Each sheet is saved and loaded again; SCOPED_TRACE tells the two apart by picture name.
  for (const TagSheet& original : {FullSheet(), withCommas}) {
    SCOPED_TRACE(original.headerPictureName.toStdString());
    const QString path = RootPath(QStringLiteral("往復.tag"));
    ASSERT_TRUE(SaveSheetFile(path, original, library_, prompter_));
    TagSheet sheet;
    RecordingSheetEditing editing(&sheet);
    // The load goes into a freshly reset sheet, so any value that was not read would show as a
    // default.
    ResetSheet(sheet, editing);

    ASSERT_TRUE(LoadSheetFile(path, sheet, library_, prompter_, editing));

    for (int t = 0; t < kTagCount; ++t) EXPECT_EQ(sheet.tags[t].texts, original.tags[t].texts) << "tag " << t;
    EXPECT_EQ(sheet.styles, original.styles);
    EXPECT_EQ(sheet.headerPictureName, original.headerPictureName);
    EXPECT_TRUE(SamePixels(sheet.headerPicture, original.headerPicture));
    EXPECT_TRUE(prompter_.asked.empty());
  }
}

TEST_F(TagFileTest, FileFromAnotherWriterFollowingTheSameRulesLoads) {
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);

  ASSERT_TRUE(
      LoadSheetFile(DocumentFixturePath(QStringLiteral("other_program.tag")), sheet, library_, prompter_, editing));

  EXPECT_TRUE(prompter_.asked.empty());
  // This file names no picture, so the load clears it without asking.
  EXPECT_EQ(sheet.headerPictureName, kNothing);
  EXPECT_TRUE(sheet.headerPicture.isNull());
  const std::array<FieldStyle, 6> styles = {{
      {QStringLiteral("ＭＳ ゴシック"), 20, true, false, false, 255},
      {QStringLiteral("IPAPGothic"), 11.1235, false, true, false, 16711680},
      {QStringLiteral("ＭＳ Ｐゴシック"), 11, false, false, true, 0},
      {QStringLiteral("ＭＳ Ｐゴシック"), 11, false, false, false, 0},
      {QStringLiteral("ＭＳ Ｐゴシック"), 11, false, false, false, 32768},
      {QStringLiteral("ＭＳ Ｐゴシック"), 20, true, false, false, 255},
  }};
  EXPECT_EQ(sheet.styles, styles);
  const std::array<QString, 6> first = {QStringLiteral("　特売品"), QStringLiteral("本日限り"), QStringLiteral("大根"),
                                        QStringLiteral("1本"),      QStringLiteral("1,000円均一"), QStringLiteral("98")};
  EXPECT_EQ(sheet.tags[0].texts, first);
  for (int t = 1; t < kTagCount; ++t) {
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(sheet.tags[t].texts[k - 1], QStringLiteral("札%1欄%2").arg(t).arg(k));
  }
  EXPECT_EQ(editing.selections.back(), std::make_pair(0, FieldKind::TopLine));
}

class TagFileFirstLine : public TagFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TagFileFirstLine, IsNotLookedAt) {
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);
  const QByteArray bytes =
      WithLine(ReadWholeFile(DocumentFixturePath(QStringLiteral("full_sheet.tag"))), 1, GetParam().line);
  PutInLibrary(QStringLiteral("003.bmp"), PatternPicture(60, 8, 3));

  ASSERT_TRUE(LoadSheetFile(WriteTagFile(bytes), sheet, library_, prompter_, editing));

  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(sheet.headerPictureName, QStringLiteral("003.bmp"));
  EXPECT_EQ(sheet.styles, FullSheet().styles);
  for (int t = 0; t < kTagCount; ++t) EXPECT_EQ(sheet.tags[t].texts, FullSheet().tags[t].texts) << "tag " << t;
}

INSTANTIATE_TEST_SUITE_P(AnyText, TagFileFirstLine,
                         ::testing::Values(LineCase{"empty", ""}, LineCase{"another header", "qvapp Data File Version 2"},
                                           LineCase{"a comma", "Price tags, saved elsewhere"},
                                           LineCase{"quotes and commas", "\"quoted, with\",commas"},
                                           LineCase{"a quote never closed", "\"never closed, at all"},
                                           LineCase{"bytes of no character", QByteArray("\x81\xff\x00\x7f junk", 9)}));

TEST_F(TagFileTest, MissingHeaderPictureIsReportedAndTheRestLoads) {
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);
  const QString path = WriteTagFile(ReadWholeFile(DocumentFixturePath(QStringLiteral("full_sheet.tag"))));

  ASSERT_TRUE(LoadSheetFile(path, sheet, library_, prompter_, editing));

  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_EQ(prompter_.asked[0], Notice(kPictureDeleted, QStringLiteral("開く"), MessageIcon::Warning));
  EXPECT_EQ(sheet.headerPictureName, kNothing);
  EXPECT_TRUE(sheet.headerPicture.isNull());
  EXPECT_EQ(sheet.styles, FullSheet().styles);
  for (int t = 0; t < kTagCount; ++t) EXPECT_EQ(sheet.tags[t].texts, FullSheet().tags[t].texts) << "tag " << t;
  EXPECT_EQ(editing.centredTags, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(editing.selections.back(), std::make_pair(0, FieldKind::TopLine));
  // A later save then says no picture.
  ASSERT_TRUE(SaveSheetFile(path, sheet, library_, prompter_));
  EXPECT_EQ(CrLfLines(ReadWholeFile(path))[1], "**Nothing**");
}

TEST_F(TagFileTest, NothingClearsTheHeaderPictureWithoutAMessage) {
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);

  ASSERT_TRUE(LoadSheetFile(DocumentFixturePath(QStringLiteral("new_sheet.tag")), sheet, library_, prompter_, editing));

  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(sheet.headerPictureName, kNothing);
  EXPECT_TRUE(sheet.headerPicture.isNull());
  // new_sheet.tag gives the default styles and empty texts, so loading it works as a reset.
  for (const FieldKind kind : kAllFieldKinds) EXPECT_EQ(sheet.style(kind), DefaultStyle(kind));
  for (const Tag& tag : sheet.tags) {
    for (const QString& text : tag.texts) EXPECT_TRUE(text.isEmpty());
  }
}

class TagFileUnplainPictureName : public TagFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TagFileUnplainPictureName, IsTreatedAsAMissingPicture) {
  // Pictures wait wherever each name could lead, inside the library and outside it.
  const QImage bait = PatternPicture(20, 4, 5);
  // The same bait picture is stored at the root, in library/sub and in the library itself; the
  // name must be refused outright, not resolved or trimmed to one of these paths.
  ASSERT_TRUE(bait.save(RootPath(QStringLiteral("003.bmp")), "BMP"));
  ASSERT_TRUE(QDir(library_.folder()).mkpath(QStringLiteral("sub")));
  ASSERT_TRUE(bait.save(LibraryPath(QStringLiteral("sub/003.bmp")), "BMP"));
  ASSERT_TRUE(bait.save(LibraryPath(QStringLiteral("003.bmp")), "BMP"));
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);
  const QByteArray bytes =
      WithLine(ReadWholeFile(DocumentFixturePath(QStringLiteral("full_sheet.tag"))), 2, GetParam().line);

  ASSERT_TRUE(LoadSheetFile(WriteTagFile(bytes), sheet, library_, prompter_, editing));

  // Exactly one message, the missing picture notice, and no other.
  EXPECT_EQ(prompter_.texts(), QStringList{kPictureDeleted});
  EXPECT_EQ(sheet.headerPictureName, kNothing);
  EXPECT_TRUE(sheet.headerPicture.isNull());
  EXPECT_EQ(sheet.styles, FullSheet().styles);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TagFileUnplainPictureName,
    ::testing::Values(LineCase{"parent folder", "../003.bmp"}, LineCase{"sub-folder", "sub/003.bmp"},
                      LineCase{"backslash", "sub\\003.bmp"}, LineCase{"dot", "."}, LineCase{"dot dot", ".."},
                      LineCase{"empty", ""}, LineCase{"tab", "003.bmp\t"}, LineCase{"control character", "003\x01.bmp"},
                      LineCase{"absolute", "/003.bmp"}, LineCase{"NUL", QByteArray("003.bmp\x00", 8)}));

// ---------------------------------------------------------------------------------------------
// Loading what is no tag file

struct DamagedFile {
  const char* name;
  QByteArray bytes;
};

void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

QByteArray Fixture(const char* name) { return ReadWholeFile(DocumentFixturePath(QString::fromLatin1(name))); }

QByteArray FirstLines(const QByteArray& bytes, int count) {
  QList<QByteArray> lines = bytes.split('\n').mid(0, count);
  return lines.join('\n') + '\n';
}

// Each case breaks one rule of the format, so every one of them must be refused.
std::vector<DamagedFile> DamagedFiles() {
  const QByteArray full = Fixture("full_sheet.tag");
  QByteArray junk(3000, '\0');
  // Filled by a fixed arithmetic formula, so every run sees the same bytes.
  for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 256);
  return {
      {"empty", QByteArray()},
      {"ends after line 97", FirstLines(full, 97)},
      {"ends inside line 97", FirstLines(full, 96) + "&%$#"},
      {"only a header line", "qvapp Data File\r\n"},
      {"bold is Yes", WithLine(full, 5, "Yes")},
      {"italic is lower case", WithLine(full, 6, "false")},
      {"underline is empty", WithLine(full, 19, "")},
      {"bold is 1", WithLine(full, 35, "1")},
      {"size is a word", WithLine(full, 4, "large")},
      {"size is zero", WithLine(full, 10, " 0 ")},
      {"size is negative", WithLine(full, 16, "-12 ")},
      {"size is huge", WithLine(full, 22, " 1E+300 ")},
      {"size above the largest", WithLine(full, 34, " 2000.5 ")},
      {"size rounds to zero", WithLine(full, 28, " .00001 ")},
      {"colour is negative", WithLine(full, 8, "-1 ")},
      {"colour beyond white", WithLine(full, 14, " 16777216 ")},
      {"values shifted by a missing line", full.left(full.indexOf("True\r\n")) + full.mid(full.indexOf("True\r\n") + 6)},
      {"lines end with LF only", QByteArray(full).replace("\r\n", "\n")},
      {"binary junk", junk},
      {"a picture", QByteArray("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0", 14) + junk},
  };
}

class TagFileDamaged : public TagFileTest, public ::testing::WithParamInterface<DamagedFile> {};

// The header picture is there, so the only message a refusal may show is kCannotOpen.
TEST_P(TagFileDamaged, IsReportedAndLeavesTheSheetAsItWas) {
  PutInLibrary(QStringLiteral("003.bmp"), PatternPicture(60, 8, 3));
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);

  EXPECT_FALSE(LoadSheetFile(WriteTagFile(GetParam().bytes), sheet, library_, prompter_, editing));

  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_EQ(prompter_.asked[0], Notice(kCannotOpen, QStringLiteral("開く"), MessageIcon::Warning));
  ExpectSameSheet(sheet, BusySheet());
  EXPECT_TRUE(editing.selections.empty());
  // A refused load neither centres nor selects anything.
  EXPECT_TRUE(editing.centredTags.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TagFileDamaged, ::testing::ValuesIn(DamagedFiles()));

TEST_F(TagFileTest, FileThatCannotBeReadIsReportedAndLeavesTheSheet) {
  ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("folder.tag")));
  QFile huge(RootPath(QStringLiteral("huge.tag")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(kMaxTagFileBytes + 1));  // sparse: takes no room on disk
  huge.close();
  const QString paths[] = {RootPath(QStringLiteral("missing.tag")), RootPath(QStringLiteral("folder.tag")),
                           RootPath(QStringLiteral("huge.tag"))};
  // A missing file, a folder and a file one byte over the limit each give the cannot-open message
  // and leave the sheet as it was.
  for (const QString& path : paths) {
    TagSheet sheet = BusySheet();
    RecordingSheetEditing editing(&sheet);
    ScriptedPrompter prompter;
    EXPECT_FALSE(LoadSheetFile(path, sheet, library_, prompter, editing)) << path.toStdString();
    EXPECT_EQ(prompter.texts(), QStringList{kCannotOpen}) << path.toStdString();
    ExpectSameSheet(sheet, BusySheet());
  }
}

// Colours are whole numbers rounded halves to even, like every number the system rounds.
TEST_F(TagFileTest, ColoursRoundHalvesToEven) {
  const QByteArray full = Fixture("full_sheet.tag");
  PutInLibrary(QStringLiteral("003.bmp"), PatternPicture(60, 8, 3));
  const std::pair<QByteArray, ColourValue> rows[] = {
      {" 254.5 ", 254}, {" 255.5 ", 256}, {"-.5 ", 0}, {" 16777214.5 ", 16777214}, {" 0.4999 ", 0}};
  for (const auto& [line, colour] : rows) {
    TagSheet sheet = BusySheet();
    RecordingSheetEditing editing(&sheet);
    ASSERT_TRUE(LoadSheetFile(WriteTagFile(WithLine(full, 8, line)), sheet, library_, prompter_, editing)) << line.data();
    EXPECT_EQ(sheet.style(FieldKind::TopLine).foreColor, colour) << line.data();
  }
}

// A tag file is about a kilobyte: one of up to 1 MiB opens, a larger one is refused at once.
// A sheet whose file would be too large to open again (a huge text pasted into a field) is not
// saved: the old file stays, and the sheet can still be made smaller and saved.
TEST_F(TagFileTest, SheetTooLargeToOpenAgainIsNotSaved) {
  const QString path = RootPath(QStringLiteral("大きい.tag"));
  TagSheet sheet = FullSheet();
  ASSERT_TRUE(SaveSheetFile(path, sheet, library_, prompter_));
  const QByteArray saved = ReadWholeFile(path);
  // Each あ takes two bytes in code page 932, so 600000 of them give about 1,200,000 bytes, more
  // than the 1,048,576 allowed.
  sheet.tags[4].text(FieldKind::ProductName) = QString(600000, QChar(u'あ'));

  EXPECT_FALSE(SaveSheetFile(path, sheet, library_, prompter_));
  EXPECT_EQ(prompter_.texts(), QStringList{kSheetTooLarge});
  EXPECT_EQ(ReadWholeFile(path), saved);
}

// A sheet whose file would name another picture or font than its own is not saved.
TEST_F(TagFileTest, NamesThatWouldNotReadBackFailTheSave) {
  const QString path = RootPath(QStringLiteral("名前.tag"));
  TagSheet sheet = FullSheet();
  ASSERT_TRUE(SaveSheetFile(path, sheet, library_, prompter_));
  const QByteArray saved = ReadWholeFile(path);
  // The names contain double quotes or a quote followed by a comma, which the file could not give
  // back as they were, so each save is refused with kNameNotWritable and the old file stays.
  for (const auto& rename : std::vector<std::function<void(TagSheet&)>>{
           [](TagSheet& s) { s.headerPictureName = QStringLiteral("x\",y.bmp"); },
           [](TagSheet& s) { s.headerPictureName = QStringLiteral("\"logo.bmp"); },
           [](TagSheet& s) { s.style(FieldKind::Price).fontName = QStringLiteral("Fira \"Mono\", x"); }}) {
    TagSheet renamed = sheet;
    rename(renamed);
    // The prompts are cleared in each round, so each one must show exactly one message.
    prompter_.asked.clear();
    EXPECT_FALSE(SaveSheetFile(path, renamed, library_, prompter_));
    EXPECT_EQ(prompter_.texts(), QStringList{kNameNotWritable});
    EXPECT_EQ(ReadWholeFile(path), saved);
  }
}

TEST_F(TagFileTest, TagFilesLargerThanOneMebibyteAreRefused) {
  ASSERT_EQ(kMaxTagFileBytes, 1024 * 1024);
  const QByteArray full = Fixture("full_sheet.tag");
  PutInLibrary(QStringLiteral("003.bmp"), PatternPicture(60, 8, 3));
  // Tag 0's first text (line 39) made as long as it takes for the file to have `fileSize` bytes.
  const qint64 line39 = full.split('\n')[38].size() - 1;  // without its CR
  const auto textLength = [&](qint64 fileSize) { return fileSize - full.size() + line39 - 4; };
  const auto withTextOfSize = [&](qint64 fileSize) {
    return WithLine(full, 39, "&%$#" + QByteArray(textLength(fileSize), 'x'));
  };
  const QByteArray largest = withTextOfSize(kMaxTagFileBytes);
  // A file of exactly kMaxTagFileBytes must still load, with its text at full length.
  ASSERT_EQ(largest.size(), kMaxTagFileBytes);
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);
  ASSERT_TRUE(LoadSheetFile(WriteTagFile(largest), sheet, library_, prompter_, editing));
  EXPECT_EQ(sheet.tags[0].texts[0].size(), textLength(kMaxTagFileBytes));

  // One byte over the limit and 2 MiB are both refused with the cannot-open message and no change
  // to the sheet.
  for (const qint64 size : {kMaxTagFileBytes + 1, qint64(2) * 1024 * 1024}) {
    TagSheet kept = BusySheet();
    RecordingSheetEditing noEditing(&kept);
    ScriptedPrompter prompter;
    EXPECT_FALSE(LoadSheetFile(WriteTagFile(withTextOfSize(size)), kept, library_, prompter, noEditing)) << size;
    EXPECT_EQ(prompter.texts(), QStringList{kCannotOpen});
    ExpectSameSheet(kept, BusySheet());
  }
}

TEST_F(TagFileTest, LinesAfterTheTextsAreNotRead) {
  // The 98 lines end with tag 9's last text; after them come a quoted line with a comma and a lone
  // lead byte, neither of which may affect the load.
  const QByteArray bytes = FirstLines(Fixture("full_sheet.tag"), 98) + "anything, \"at all\"\r\n\x81\r\n";
  PutInLibrary(QStringLiteral("003.bmp"), PatternPicture(60, 8, 3));
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);

  ASSERT_TRUE(LoadSheetFile(WriteTagFile(bytes), sheet, library_, prompter_, editing));

  EXPECT_EQ(sheet.tags[9].texts, FullSheet().tags[9].texts);
  EXPECT_TRUE(prompter_.asked.empty());
}

}  // namespace
}  // namespace ostrel::testing
