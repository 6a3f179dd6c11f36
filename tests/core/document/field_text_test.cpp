#include "document/tag_file.h"
#include "document/tag_sheet.h"

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

struct FieldTextCase {
  const char16_t* text;
  const char16_t* stored;
};

void PrintTo(const FieldTextCase& c, std::ostream* os) { *os << QString::fromUtf16(c.text).toStdString(); }

class FieldTextRoundTrip : public ::testing::TestWithParam<FieldTextCase> {};

TEST_P(FieldTextRoundTrip, EncodesToTheStoredLineAndDecodesBack) {
  const QString text = QString::fromUtf16(GetParam().text);
  const QString stored = QString::fromUtf16(GetParam().stored);
  EXPECT_EQ(EncodeFieldText(text), stored);
  EXPECT_EQ(DecodeFieldText(stored), text);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FieldTextRoundTrip,
    ::testing::Values(FieldTextCase{u"", u"&%$#"},                      //
                      FieldTextCase{u"1,980", u"&%$#1#$%&980"},         //
                      FieldTextCase{u"Ａ，Ｂ", u"&%$#Ａ##$$%%&&Ｂ"},      //
                      FieldTextCase{u"&%$,x", u"&%$#&%$#$%&x"},         //
                      FieldTextCase{u"  先頭", u"&%$#  先頭"},            //
                      FieldTextCase{u"\"引用", u"&%$#\"引用"},            //
                      FieldTextCase{u"末尾  ", u"&%$#末尾  "},            //
                      FieldTextCase{u",，,", u"&%$##$%&##$$%%&&#$%&"},   //
                      FieldTextCase{u"，,", u"&%$###$$%%&&#$%&"}));

struct DecodeCase {
  const char16_t* stored;
  const char16_t* text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << QString::fromUtf16(c.stored).toStdString(); }

class FieldTextDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FieldTextDecode, UndoesEscapesBeforeRemovingMarkers) {
  EXPECT_EQ(DecodeFieldText(QString::fromUtf16(GetParam().stored)), QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    StoredLines, FieldTextDecode,
    ::testing::Values(
        // Markers go wherever they stand, not only in front.
        DecodeCase{u"a&%$#b&%$#", u"ab"},
        // Escapes that the text itself held come back as commas: the format does not escape them.
        DecodeCase{u"&%$#x#$%&y", u"x,y"}, DecodeCase{u"&%$#p##$$%%&&q", u"p，q"},
        // Removing the marker may leave an escape's letters behind; they are not looked at again.
        DecodeCase{u"#$&%$#%&", u"#$%&"},
        // A line from another writer without the marker keeps its text.
        DecodeCase{u"plain", u"plain"},
        // Matching counts letter width: a full-width lookalike is no escape.
        DecodeCase{u"&%$#＃＄％＆", u"＃＄％＆"}));

// Byte 5C, read back as U+005C, is shown as the yen sign; nothing else changes, the full-width
// backslash and yen sign (other codes of code page 932) included.
TEST(ShownFieldText, ShowsEveryBackslashAsTheYenSignAndLeavesTheRest) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u""},
      {u"\\198", u"¥198"},
      {u"¥198", u"¥198"},
      {u"\\1,980\\\\", u"¥1,980¥¥"},
      {u"＼￥1,280円", u"＼￥1,280円"},
      {u"本日限り /|~", u"本日限り /|~"},
  };
  for (const auto& [text, shown] : cases) {
    const QString field = QString::fromUtf16(text);
    EXPECT_EQ(ShownFieldText(field), QString::fromUtf16(shown)) << field.toStdString();
  }
}

}  // namespace
}  // namespace ostrel::testing
