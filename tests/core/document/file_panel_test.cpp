/*
 * Tests the file panel and the two helpers it uses: ToFullWidth, which turns a typed name into its
 * full-width form, and NaturalLess, which orders names. The panel tests run on FilePanelFixture,
 * which sets up a temporary data root. Each of them calls ShowFilePanel first, then
 * RunFilePanelAction or DeleteSheetFileByName. They then check several things: the questions the
 * prompter recorded, the selections the editing recorder saw, how many times the changed callback
 * ran, the panel's fields and the files on disk. Save turns the typed name to full width before
 * writing, while Open and Delete use the name exactly as typed.
 */
#include "file_panel_testing.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// ToFullWidth

struct WidthCase {
  // Names each case; the lambda of the instantiation makes it the test name, so it must stay a
  // valid identifier of letters, digits and underscores.
  const char* name;
  QString text;
  QString expected;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class ToFullWidthTest : public ::testing::TestWithParam<WidthCase> {};

// Compares the whole converted string, so a character that is dropped, added or left unconverted
// fails the case.
TEST_P(ToFullWidthTest, GivesTheFullWidthForm) { EXPECT_EQ(ToFullWidth(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ToFullWidthTest,
    ::testing::Values(
        WidthCase{"Letters", QStringLiteral("abc"), QStringLiteral("ａｂｃ")},
        WidthCase{"BackslashBecomesYen", QStringLiteral("1\\2"), QStringLiteral("１￥２")},
        WidthCase{"Colon", QStringLiteral("a:b"), QStringLiteral("ａ：ｂ")},
        WidthCase{"BlankBecomesIdeographicSpace", QStringLiteral(" x "), QStringLiteral("　ｘ　")},
        WidthCase{"EveryPrintableAscii",
                  QStringLiteral("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                 "abcdefghijklmnopqrstuvwxyz{|}~"),
                  QStringLiteral("！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
                                 "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿｀"
                                 "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～")},
        WidthCase{"EveryHalfWidthKanaAndSign",
                  QStringLiteral("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ"),
                  QStringLiteral("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
                                 "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜")},
        WidthCase{"VoicedKana", QStringLiteral("ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞ"),
                  QStringLiteral("ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ")},
        WidthCase{"SemiVoicedKana", QStringLiteral("ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"), QStringLiteral("パピプペポ")},
        WidthCase{"MarksWithoutACombinedKanaStayApart", QStringLiteral("ﾜﾞｦﾞｱﾞﾅﾞｯﾞﾝﾞｶﾟｳﾟﾞﾞ"),
                  QStringLiteral("ワ゛ヲ゛ア゛ナ゛ッ゛ン゛カ゜ウ゜゛゛")},
        WidthCase{"OneMarkMergesOnce", QStringLiteral("ｶﾞﾞﾊﾟﾟ"), QStringLiteral("ガ゛パ゜")},
        WidthCase{"HalfWidthMarkAfterOtherCharacters", QStringLiteral("カﾞaﾟ"), QStringLiteral("カ゛ａ゜")},
        WidthCase{"MarkAfterALongVowelSign", QStringLiteral("ｺｰﾋｰﾞ"), QStringLiteral("コーヒー゛")},
        WidthCase{"KanaAtTheEnd", QStringLiteral("ｱｶ"), QStringLiteral("アカ")},
        // Half-width Hangul and half-width signs outside the katakana block are not turned.
        WidthCase{"OtherCharactersStay", QStringLiteral("漢字ＡＢ￥　¥\t\x7f😀\uffa0\uffe8"),
                  QStringLiteral("漢字ＡＢ￥　¥\t\x7f😀\uffa0\uffe8")},
        WidthCase{"Empty", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Showing, listing, choosing and closing

TEST(NaturalOrderTest, NumbersInNamesCountAsNumbers) {
  // Mixes full-width and half-width digits, a leading zero and a name without any number, so the
  // sort must read both digit widths as one number.
  QStringList names = {"特売１０", "特売２", "特売", "特売１", "特売02", "特売1b", "a10", "a9", "a09x", "b", "特売１００",
                       "特売3"};
  std::sort(names.begin(), names.end(), [](const QString& one, const QString& other) { return NaturalLess(one, other); });
  // Shows that a9 < a09x < a10 by value, and that 特売 with no number comes first. Full-width １０ and
  // １００ sort after half-width 3, so digit width does not change a number's value.
  EXPECT_EQ(names, (QStringList{"a9", "a09x", "a10", "b", "特売", "特売１", "特売1b", "特売02", "特売２", "特売3",
                                "特売１０", "特売１００"}));
  // A strict order: a name is never before itself, and spellings of one number keep an order.
  EXPECT_FALSE(NaturalLess(QStringLiteral("特売２"), QStringLiteral("特売２")));
  // Exactly one of these holds. Two spellings of the same number are never treated as equal, which
  // keeps the sort order fixed between them.
  EXPECT_NE(NaturalLess(QStringLiteral("特売2"), QStringLiteral("特売２")),
            NaturalLess(QStringLiteral("特売２"), QStringLiteral("特売2")));
}

class FilePanelTest : public FilePanelFixture {};

TEST_F(FilePanelTest, ShowFilePanelSetsTheModeAndReadsTheFolderAgain) {
  // These are the panel's values before any ShowFilePanel call: Open mode, hidden, with Open's
  // captions.
  EXPECT_EQ(panel_.mode, FilePanelMode::Open);
  EXPECT_FALSE(panel_.shown);
  // The title caption starts with an ideographic space that the action caption lacks.
  EXPECT_EQ(panel_.TitleCaption(), QStringLiteral("　開く"));
  EXPECT_EQ(panel_.ActionCaption(), QStringLiteral("開く"));

  // Plain files, some of which the listing should skip.
  PutSheetInRoot(QStringLiteral("b"), QStringLiteral("b"));
  PutSheetInRoot(QStringLiteral("値札"), QStringLiteral("値札"));
  PutSheetInRoot(QStringLiteral("a.txt"), QStringLiteral("a"));
  // A hidden file is missing from the expected listing.
  PutSheetInRoot(QStringLiteral(".hidden"), QStringLiteral("hidden"));
  // A save cut short between writing and renaming; a half-width name of the same shape is a file.
  PutSheetInRoot(QStringLiteral("値札.aB3xY9"), QStringLiteral("cut short"));
  // An ASCII name with a dot and letters stays listed, unlike the full-width temporary name above
  // it.
  PutSheetInRoot(QStringLiteral("price.backup"), QStringLiteral("price"));
  // A link to a folder is left out of the listing, while a link to a file ("link to b") is listed
  // like the file.
  ASSERT_TRUE(QFile::link(root_ + QStringLiteral("/dir"), InRoot(QStringLiteral("link to dir"))));
  ASSERT_TRUE(QFile::link(InRoot(QStringLiteral("b")), InRoot(QStringLiteral("link to b"))));
  EXPECT_FALSE(panel_.files.contains(QStringLiteral("b"))) << "the folder is read when the panel is shown";

  panel_.ShowFilePanel(FilePanelMode::Save);

  EXPECT_EQ(panel_.mode, FilePanelMode::Save);
  EXPECT_TRUE(panel_.shown);
  EXPECT_TRUE(panel_.focusNameBox);
  // Each ShowFilePanel call runs the changed callback once; nothing before it had run it.
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(panel_.TitleCaption(), QStringLiteral("　保存"));
  EXPECT_EQ(panel_.ActionCaption(), QStringLiteral("保存"));
  QStringList listed = panel_.files;
  // Sorted here so the check does not depend on the order the panel lists names in.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b"), QStringLiteral("link to b"),
                                 QStringLiteral("price.backup"), QStringLiteral("値札")}));

  // Showing again while already shown switches the mode and captions back.
  panel_.ShowFilePanel(FilePanelMode::Open);
  EXPECT_EQ(panel_.mode, FilePanelMode::Open);
  EXPECT_EQ(panel_.TitleCaption(), QStringLiteral("　開く"));
  EXPECT_EQ(panel_.ActionCaption(), QStringLiteral("開く"));
}

TEST_F(FilePanelTest, ListChoiceFillsTheNameBoxWhichShowingAndClosingKeep) {
  panel_.ShowFilePanel(FilePanelMode::Open);
  // Cleared so the test can see that ChooseListedName sets it again.
  panel_.focusNameBox = false;

  panel_.ChooseListedName(QStringLiteral("値札"));
  EXPECT_EQ(panel_.name, QStringLiteral("値札"));
  EXPECT_TRUE(panel_.focusNameBox);
  // Choosing a name runs the changed callback a second time, after the one from ShowFilePanel.
  EXPECT_EQ(changes_, 2);

  // Close hides the panel but keeps the typed name, and runs the callback a third time.
  panel_.Close();
  EXPECT_FALSE(panel_.shown);
  EXPECT_EQ(panel_.name, QStringLiteral("値札"));
  EXPECT_EQ(changes_, 3);

  // Reshowing in another mode keeps the name and asks nothing.
  panel_.ShowFilePanel(FilePanelMode::Save);
  EXPECT_EQ(panel_.name, QStringLiteral("値札"));
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(FilePanelTest, EmptyNameBoxMakesEveryActionDoNothing) {
  const QStringList before = FilesInRoot();
  // Runs the check for both modes; in each, an empty name makes the action and delete return
  // before they prompt, change anything or run the callback.
  for (const FilePanelMode mode : {FilePanelMode::Open, FilePanelMode::Save}) {
    panel_.ShowFilePanel(mode);
    const int changes = changes_;
    panel_.RunFilePanelAction();
    panel_.DeleteSheetFileByName();
    EXPECT_TRUE(panel_.shown);
    EXPECT_EQ(panel_.mode, mode);
    EXPECT_TRUE(panel_.name.isEmpty());
    EXPECT_EQ(changes_, changes);
  }
  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_TRUE(editing_.selections.empty());
  EXPECT_EQ(FilesInRoot(), before);
}

// ---------------------------------------------------------------------------------------------
// Saving

struct SaveCase {
  const char* name;
  QString typed;
  QString written;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class FilePanelSaveTest : public FilePanelFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FilePanelSaveTest, WritesTheFullWidthNameIntoTheDataRootAndHides) {
  const QStringList before = FilesInRoot();
  // These bytes already sit beside the data root, so the test can check that a "../outside" save
  // leaves them as they were.
  const QByteArray outside = WriteSheetFileBytes(LabelledSheet(QStringLiteral("outside")));
  panel_.ShowFilePanel(FilePanelMode::Save);
  panel_.name = GetParam().typed;

  panel_.RunFilePanelAction();

  EXPECT_EQ(panel_.name, GetParam().written);
  EXPECT_FALSE(panel_.shown);
  EXPECT_TRUE(prompter_.asked.empty());
  // Exactly one new file appears, under the full-width name and nowhere else.
  QStringList expectedFiles = before + QStringList{GetParam().written};
  expectedFiles.sort();
  EXPECT_EQ(FilesInRoot(), expectedFiles);
  // The file holds the fixture's own sheet_, written the same way the helpers write it.
  EXPECT_EQ(ReadInRoot(GetParam().written), WriteSheetFileBytes(sheet_));
  EXPECT_TRUE(panel_.files.contains(GetParam().written)) << "the folder is read again";
  // After conversion, "../outside" has full-width dots and slash, so it names one file inside the
  // data root instead of a path out of it.
  QFile outsideFile(base_.path() + QStringLiteral("/outside"));
  ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(outsideFile.readAll(), outside);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FilePanelSaveTest,
    ::testing::Values(SaveCase{"Letters", QStringLiteral("abc"), QStringLiteral("ａｂｃ")},
                      SaveCase{"Backslash", QStringLiteral("1\\2"), QStringLiteral("１￥２")},
                      SaveCase{"Colon", QStringLiteral("a:b"), QStringLiteral("ａ：ｂ")},
                      SaveCase{"Slash", QStringLiteral("a/b"), QStringLiteral("ａ／ｂ")},
                      SaveCase{"ParentFolder", QStringLiteral("../outside"), QStringLiteral("．．／ｏｕｔｓｉｄｅ")},
                      SaveCase{"TwoDots", QStringLiteral(".."), QStringLiteral("．．")},
                      SaveCase{"KanaAndBlank", QStringLiteral("ｶﾞｲﾄﾞ 1.tag"), QStringLiteral("ガイド　１．ｔａｇ")},
                      SaveCase{"AlreadyFullWidth", QStringLiteral("値札１"), QStringLiteral("値札１")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePanelTest, SaveAsksBeforeReplacingAFile) {
  PutInRoot(QStringLiteral("ａｂｃ"), "old");
  // The question names the converted name "ａｂｃ", not the typed "abc".
  const Message question{QStringLiteral("ａｂｃ は既に存在します。上書き保存しますか？"), QStringLiteral("保存"),
                         MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes};

  panel_.ShowFilePanel(FilePanelMode::Save);
  panel_.name = QStringLiteral("abc");
  // The first attempt answers No: the old file stays, yet the panel still hides and keeps the
  // converted name.
  prompter_.answers = {MessageAnswer::No};
  panel_.RunFilePanelAction();

  EXPECT_EQ(prompter_.asked, std::vector<Message>{question});
  EXPECT_EQ(ReadInRoot(QStringLiteral("ａｂｃ")), "old");
  EXPECT_FALSE(panel_.shown);
  EXPECT_EQ(panel_.name, QStringLiteral("ａｂｃ"));

  panel_.ShowFilePanel(FilePanelMode::Save);
  // The second attempt answers Yes: the file now holds the sheet.
  prompter_.answers = {MessageAnswer::Yes};
  panel_.RunFilePanelAction();

  EXPECT_EQ(prompter_.asked, (std::vector<Message>{question, question}));
  EXPECT_EQ(ReadInRoot(QStringLiteral("ａｂｃ")), WriteSheetFileBytes(sheet_));
  EXPECT_FALSE(panel_.shown);
}

// Save aims at "ａｂｃ", so the existing half-width "abc" is a different file; no overwrite question
// is asked and it is left as it was.
TEST_F(FilePanelTest, SaveUnderAHalfWidthNameLeavesTheHalfWidthFileAlone) {
  PutInRoot(QStringLiteral("abc"), "half-width");
  panel_.ShowFilePanel(FilePanelMode::Save);
  panel_.name = QStringLiteral("abc");

  panel_.RunFilePanelAction();

  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(ReadInRoot(QStringLiteral("abc")), "half-width");
  EXPECT_EQ(ReadInRoot(QStringLiteral("ａｂｃ")), WriteSheetFileBytes(sheet_));
}

// 85 letters become 85 full-width ones of three bytes each: 255 bytes, the most a name may hold.
TEST_F(FilePanelTest, SaveUnderANameTooLongForTheFileSystemSaysSo) {
  panel_.ShowFilePanel(FilePanelMode::Save);
  // 86 letters become 86 × 3 = 258 bytes, over the 255 limit, so the panel shows a notice and
  // stays open with the name box focused.
  panel_.name = QString(86, u'a');
  panel_.RunFilePanelAction();
  EXPECT_EQ(prompter_.asked, (std::vector<Message>{Notice(QStringLiteral("ファイル名が長すぎるため保存できません。\r\n短い名前にして下さい。"),
                                                          QStringLiteral("保存"), MessageIcon::Warning)}));
  EXPECT_TRUE(panel_.shown);
  EXPECT_TRUE(panel_.focusNameBox);

  panel_.name = QString(85, u'a');
  panel_.RunFilePanelAction();
  // The 85-letter save adds no question, since nothing existed under that name.
  EXPECT_EQ(prompter_.asked.size(), 1u);
  // 0xFF41 is the full-width "ａ", so this is the file the 85-letter name was turned into.
  EXPECT_TRUE(QFileInfo::exists(InRoot(QString(85, QChar(0xFF41)))));
}

TEST_F(FilePanelTest, SaveThatCannotWriteKeepsThePanelOpen) {
  // A folder holds the converted name, so writing to it fails.
  ASSERT_TRUE(QDir().mkpath(InRoot(QStringLiteral("ａｂｃ"))));
  panel_.ShowFilePanel(FilePanelMode::Save);
  panel_.focusNameBox = false;
  panel_.name = QStringLiteral("abc");

  panel_.RunFilePanelAction();

  // A write failure gives a single Ok notice titled 保存, not the YesNo overwrite question.
  ASSERT_EQ(prompter_.asked.size(), 1u) << "the failure is reported, and no overwrite is offered for a folder";
  EXPECT_EQ(prompter_.asked[0].title, QStringLiteral("保存"));
  EXPECT_EQ(prompter_.asked[0].buttons, MessageButtons::Ok);
  EXPECT_TRUE(panel_.shown);
  EXPECT_TRUE(panel_.focusNameBox);
  // The name box already shows the converted name even though the save failed.
  EXPECT_EQ(panel_.name, QStringLiteral("ａｂｃ"));
  EXPECT_TRUE(QFileInfo(InRoot(QStringLiteral("ａｂｃ"))).isDir());
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(FilePanelTest, OpenLoadsExactlyTheNamedFileAndHides) {
  // Four files that differ only by width, case or a leading dot, to show Open matches none of them
  // loosely.
  PutSheetInRoot(QStringLiteral("abc"), QStringLiteral("half"));
  PutSheetInRoot(QStringLiteral("ａｂｃ"), QStringLiteral("full"));
  PutSheetInRoot(QStringLiteral("ABC"), QStringLiteral("upper"));
  PutSheetInRoot(QStringLiteral(".hidden"), QStringLiteral("hidden"));

  for (const auto& [typed, label] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("abc"), QStringLiteral("half")},
           {QStringLiteral("ａｂｃ"), QStringLiteral("full")},
           {QStringLiteral("ABC"), QStringLiteral("upper")},
           {QStringLiteral(".hidden"), QStringLiteral("hidden")}}) {
    SCOPED_TRACE(typed.toStdString());
    // Reset before each name so each load is seen against the same "current" sheet.
    sheet_ = LabelledSheet(QStringLiteral("current"));
    editing_.selections.clear();
    panel_.ShowFilePanel(FilePanelMode::Open);
    panel_.name = typed;

    panel_.RunFilePanelAction();

    for (int t = 0; t < kTagCount; ++t) EXPECT_EQ(sheet_.tags[t].texts, LabelledSheet(label).tags[t].texts);
    // A successful open selects tag 0, TopLine, through the editing interface, and does so once.
    EXPECT_EQ(editing_.selections, (std::vector<std::pair<int, FieldKind>>{{0, FieldKind::TopLine}}));
    EXPECT_FALSE(panel_.shown);
    // Open keeps the name as typed; unlike Save, it does not convert it to full width.
    EXPECT_EQ(panel_.name, typed);
    EXPECT_EQ(panel_.mode, FilePanelMode::Open);
  }
  // A hidden file that the listing leaves out still opens by its exact name, without any prompt.
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(FilePanelTest, AfterOpeningSaveOffersTheSameNameAndAsksBeforeReplacingIt) {
  PutSheetInRoot(QStringLiteral("品名"), QStringLiteral("saved"));
  panel_.ShowFilePanel(FilePanelMode::Open);
  panel_.name = QStringLiteral("品名");
  panel_.RunFilePanelAction();
  ASSERT_FALSE(panel_.shown);
  // Changing one field after opening makes the overwrite show in the saved bytes.
  sheet_.tags[4].text(FieldKind::Price) = QStringLiteral("1,980");

  panel_.ShowFilePanel(FilePanelMode::Save);
  EXPECT_EQ(panel_.name, QStringLiteral("品名"));
  EXPECT_TRUE(panel_.focusNameBox);
  panel_.RunFilePanelAction();

  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_EQ(prompter_.asked[0].text, QStringLiteral("品名 は既に存在します。上書き保存しますか？"));
  // The file now holds the edited sheet, so the overwrite went ahead after the question.
  EXPECT_EQ(ReadInRoot(QStringLiteral("品名")), WriteSheetFileBytes(sheet_));
}

TEST_F(FilePanelTest, OpenOfADamagedFileLeavesTheSheetAndKeepsThePanelOpen) {
  PutInRoot(QStringLiteral("broken"), "not a tag file\r\n");
  panel_.ShowFilePanel(FilePanelMode::Open);
  // Cleared so the test can see that the failure path focuses the name box again.
  panel_.focusNameBox = false;
  panel_.name = QStringLiteral("broken");

  panel_.RunFilePanelAction();

  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_EQ(prompter_.asked[0].title, QStringLiteral("開く"));
  EXPECT_TRUE(panel_.shown);
  EXPECT_TRUE(panel_.focusNameBox);
  // The failed read leaves the current sheet as it was.
  EXPECT_EQ(sheet_.tags[0].texts, LabelledSheet(QStringLiteral("current")).tags[0].texts);
}

// Names that name no file directly in the data root, though some of them reach a file
// elsewhere or name a folder.
std::vector<QString> NamesOfNoFile(const QString& base) {
  // Each entry misses differently: wrong case, full width, a trailing blank, wildcard signs,
  // relative and absolute paths, a subfolder, a path to an existing file, a folder, "." and "..",
  // and an embedded NUL.
  return {QStringLiteral("missing"),
          QStringLiteral("Abc"),
          QStringLiteral("ａｂｃ"),
          QStringLiteral("abc "),
          QStringLiteral("ab*"),
          QStringLiteral("a?c"),
          QStringLiteral("../outside"),
          base + QStringLiteral("/outside"),
          QStringLiteral("dir/inner"),
          QStringLiteral("./abc"),
          QStringLiteral("dir"),
          QStringLiteral("見出し画像_Data"),
          QStringLiteral("."),
          QStringLiteral(".."),
          QStringLiteral("abc") + QChar(0) + QStringLiteral("x")};
}

TEST_F(FilePanelTest, OpenOfANameThatIsNoFileInTheDataRootSaysSoAndKeepsThePanel) {
  PutSheetInRoot(QStringLiteral("abc"), QStringLiteral("abc"));
  panel_.ShowFilePanel(FilePanelMode::Open);

  // Every name must give the same single notice while the panel stays open on the typed name.
  for (const QString& typed : NamesOfNoFile(base_.path())) {
    SCOPED_TRACE(typed.toStdString());
    prompter_.asked.clear();
    panel_.focusNameBox = false;
    panel_.name = typed;

    panel_.RunFilePanelAction();

    EXPECT_EQ(prompter_.asked, std::vector<Message>{Notice(QStringLiteral("ファイルがありません"), QStringLiteral("開く"),
                                                           MessageIcon::Warning)});
    EXPECT_TRUE(panel_.shown);
    EXPECT_TRUE(panel_.focusNameBox);
    EXPECT_EQ(panel_.name, typed);
  }
  // No name in the list loaded anything or selected a field.
  EXPECT_TRUE(editing_.selections.empty());
  EXPECT_EQ(sheet_.tags[9].texts, LabelledSheet(QStringLiteral("current")).tags[9].texts);
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(FilePanelTest, DeleteAsksThenRemovesTheNameAsTypedAndKeepsThePanel) {
  // Half-width and full-width files side by side, to show Delete removes only the one spelled as
  // typed.
  PutInRoot(QStringLiteral("abc"), "half");
  PutInRoot(QStringLiteral("ａｂｃ"), "full");
  const Message question{QStringLiteral("abc を削除しますか？"), QStringLiteral("削除"), MessageIcon::Warning,
                         MessageButtons::YesNo, MessageAnswer::Yes};
  panel_.ShowFilePanel(FilePanelMode::Save);
  panel_.name = QStringLiteral("abc");

  // Answering No leaves both files.
  prompter_.answers = {MessageAnswer::No};
  panel_.DeleteSheetFileByName();
  EXPECT_EQ(prompter_.asked, std::vector<Message>{question});
  EXPECT_EQ(FilesInRoot(), (QStringList{QStringLiteral("abc"), QStringLiteral("ａｂｃ")}));

  prompter_.answers = {MessageAnswer::Yes};
  // Answering Yes removes "abc" and reads the folder again, so the listing drops it; the panel
  // stays shown in Save mode.
  panel_.DeleteSheetFileByName();
  EXPECT_EQ(prompter_.asked.size(), 2u);
  EXPECT_EQ(FilesInRoot(), QStringList{QStringLiteral("ａｂｃ")});
  EXPECT_EQ(panel_.files, QStringList{QStringLiteral("ａｂｃ")});
  EXPECT_TRUE(panel_.shown);
  EXPECT_EQ(panel_.mode, FilePanelMode::Save);
  EXPECT_EQ(panel_.name, QStringLiteral("abc"));

  // The file is gone, so this call asks nothing.
  panel_.DeleteSheetFileByName();
  EXPECT_EQ(prompter_.asked.size(), 2u) << "a second delete of the same name does nothing";
}

TEST_F(FilePanelTest, DeleteOfANameThatIsNoFileInTheDataRootDoesNothing) {
  PutSheetInRoot(QStringLiteral("abc"), QStringLiteral("abc"));
  const QStringList before = FilesInRoot();
  panel_.ShowFilePanel(FilePanelMode::Open);

  // Delete asks nothing for any of these names, so none of them can reach a file.
  for (const QString& typed : NamesOfNoFile(base_.path())) {
    panel_.name = typed;
    panel_.DeleteSheetFileByName();
  }

  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(FilesInRoot(), before);
  // The file beside the data root, the file in the subfolder and the picture library folder all
  // survive.
  EXPECT_TRUE(QFileInfo::exists(base_.path() + QStringLiteral("/outside")));
  EXPECT_TRUE(QFileInfo::exists(root_ + QStringLiteral("/dir/inner")));
  EXPECT_TRUE(QFileInfo(library_.folder()).isDir());
}

// Sheet files copied from a Windows drive carry their names in code page 932 bytes ("あい" is
// 82 A0 82 A2): listed under their text, opened and deleted by their own bytes; saving one
// again writes its name in UTF-8, as every new file, and the old name goes.
TEST_F(FilePanelTest, FilesNamedInCodePage932AreListedOpenedSavedAndDeleted) {
  // The byte literal is joined to the encoded root path, so the name is never decoded as text.
  const QByteArray windowsName = QFile::encodeName(root_) + "/\x82\xa0\x82\xa2";
  {
    QFile file;
    // A QString name would be encoded as text, so the file is made with POSIX open on the raw
    // bytes. The descriptor is then handed to QFile, which closes it at the end of the block.
    const int descriptor = ::open(windowsName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    ASSERT_TRUE(file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write(WriteSheetFileBytes(LabelledSheet(QStringLiteral("windows"))));
  }
  const QString name = QStringLiteral("あい");
  panel_.ShowFilePanel(FilePanelMode::Open);
  EXPECT_TRUE(panel_.files.contains(name));

  panel_.name = name;
  panel_.RunFilePanelAction();
  // If it fails, this prints every text the prompter was asked.
  EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join(u' ').toStdString();
  // LabelledSheet writes "label tag-field" with field index plus one, so this is tag 0, TopLine,
  // of the "windows" sheet.
  EXPECT_EQ(sheet_.tags[0].text(FieldKind::TopLine), QStringLiteral("windows 0-1"));

  panel_.ShowFilePanel(FilePanelMode::Save);
  panel_.name = name;
  // The name is listed under its text, so Save finds it existing and asks before replacing it.
  panel_.RunFilePanelAction();  // asks before replacing it: Yes
  EXPECT_TRUE(QFileInfo::exists(InRoot(name)));
  EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(windowsName))) << "the old name is gone";
  struct stat status {};
  // stat on the raw bytes proves the old file is gone at byte level, not only under its decoded
  // name.
  EXPECT_NE(::stat(windowsName.constData(), &status), 0);
  // After saving, the name is listed once, not once for each encoding.
  EXPECT_EQ(panel_.files.count(name), 1);

  // Another one, deleted by its own name.
  const int descriptor = ::open(windowsName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // An empty file is enough here. The UTF-8 copy is removed so that the listed "あい" can only come
  // from the code page 932 bytes.
  ASSERT_GE(descriptor, 0);
  ::close(descriptor);
  QFile::remove(InRoot(name));
  panel_.ShowFilePanel(FilePanelMode::Open);
  ASSERT_TRUE(panel_.files.contains(name));
  panel_.name = name;
  panel_.DeleteSheetFileByName();
  // Delete reached the file through its own bytes, and the fresh listing no longer holds it.
  EXPECT_NE(::stat(windowsName.constData(), &status), 0);
  EXPECT_FALSE(panel_.files.contains(name));
}

}  // namespace
}  // namespace ostrel::testing
