#include "text/cp932.h"

#include "support/shell_testing.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct MappingCase {
  const char* text;   // UTF-8
  QByteArray bytes;   // its code page 932 form
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.text; }

// Characters with exactly one code page 932 form, which reads back as the same character.
class Cp932RoundTripTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Cp932RoundTripTest, EncodesAndDecodesBack) {
  const QString text = QString::fromUtf8(GetParam().text);
  EXPECT_EQ(EncodeCp932(text), GetParam().bytes);
  EXPECT_EQ(DecodeCp932(GetParam().bytes), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp932RoundTripTest,
    ::testing::Values(MappingCase{"", ""}, MappingCase{"abc 1.5,\"\\~", "abc 1.5,\"\\~"},
                      MappingCase{"見出し画像_Data", "\x8C\xA9\x8F\x6F\x82\xB5\x89\xE6\x91\x9C_Data"},
                      MappingCase{"登録商品", "\x93\x6F\x98\x5E\x8F\xA4\x95\x69"},
                      MappingCase{"１，５", "\x82\x50\x81\x43\x82\x54"},  // full-width comma is no comma
                      MappingCase{"～", "\x81\x60"}, MappingCase{"－", "\x81\x7C"}, MappingCase{"∥", "\x81\x61"},
                      MappingCase{"￢", "\x81\xCA"}, MappingCase{"∵", "\x81\xE6"}, MappingCase{"①", "\x87\x40"},
                      MappingCase{"Ⅰ", "\x87\x54"}, MappingCase{"㈱", "\x87\x8A"}, MappingCase{"ⅰ", "\xFA\x40"},
                      MappingCase{"髙", "\xFB\xFC"}, MappingCase{"纊", "\xFA\x5C"}, MappingCase{"ｱｲｳﾟ", "\xB1\xB2\xB3\xDF"},
                      MappingCase{"￥１００", "\x81\x8F\x82\x50\x82\x4F\x82\x4F"},
                      MappingCase{"\xEE\x80\x80", "\xF0\x40"}));  // user-defined area

// Characters that share a code page 932 form with another one: both are written alike and
// read back as the character code page 932 gives that form.
TEST(Cp932Test, LookAlikesAreWrittenAsTheSameBytes) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"〜", "\x81\x60"},  // wave dash, read back as full-width tilde
      {"−", "\x81\x7C"},   // minus sign, read back as full-width hyphen-minus
      {"‖", "\x81\x61"},   // double vertical line, read back as parallel to
      {"—", "\x81\x5C"},   // em dash, read back as horizontal bar
      {"¢", "\x81\x91"},  {"£", "\x81\x92"}, {"¬", "\x81\xCA"},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(EncodeCp932(QString::fromUtf8(text)), bytes) << text;
}

// The NEC and the IBM extensions hold the same characters more than once: every form reads as
// the one character, which is written back in one chosen form.
TEST(Cp932Test, DuplicateFormsReadAsOneCharacter) {
  const std::pair<QByteArray, const char*> cases[] = {
      {"\x81\xE6\x87\x9A\xFA\x5B", "∵∵∵"}, {"\x81\xCA\xEE\xF9\xFA\x54", "￢￢￢"},
      {"\x87\x54\xFA\x4A", "ⅠⅠ"},          {"\xEE\xEF\xFA\x40", "ⅰⅰ"},
      {"\x87\x8A\xFA\x58", "㈱㈱"},        {"\xED\x40\xFA\x5C", "纊纊"},
  };
  for (const auto& [bytes, text] : cases) {
    const QString decoded = DecodeCp932(bytes);
    EXPECT_EQ(decoded, QString::fromUtf8(text));
    // Written back, all forms agree.
    const QByteArray again = EncodeCp932(decoded);
    ASSERT_EQ(again.size(), bytes.size());
    for (qsizetype i = 2; i < again.size(); i += 2) EXPECT_EQ(again.mid(i, 2), again.left(2)) << text;
  }
}

TEST(Cp932Test, UnencodableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(EncodeCp932(QString::fromUtf8("€")), QByteArray("?"));
  EXPECT_EQ(EncodeCp932(QString::fromUtf8("a한글b")), QByteArray("a??b"));
  EXPECT_EQ(EncodeCp932(QString::fromUtf8("😀x")), QByteArray("?x"));
  EXPECT_EQ(EncodeCp932(QString(QChar(0xD800)) + u'x'), QByteArray("?x"));  // a lone surrogate
  EXPECT_EQ(EncodeCp932(QString::fromUtf16(u"a\0b", 3)), QByteArray("a\0b", 3));
  // Many in a row, mixed with text that converts.
  QString mixed;
  QByteArray expected;
  for (int i = 0; i < 5000; ++i) {
    mixed += QString::fromUtf8("€あ");
    expected += "?\x82\xA0";
  }
  EXPECT_EQ(EncodeCp932(mixed), expected);
}

TEST(Cp932Test, InvalidBytesDecodeToOneReplacementEach) {
  const QChar r(0xFFFD);
  const std::pair<QByteArray, QString> cases[] = {
      {"\x80", QString(r)},
      {"\xA0", QString(r)},
      {"\xFD\xFE\xFF", QString(3, r)},
      {"a\x81 b", QStringLiteral("a") + r + QStringLiteral(" b")},  // a lead byte without a trail
      {"\x82\xA0\x82", QString::fromUtf8("あ") + r},                 // cut short at the end
      {"\x81\x81\x81", QString::fromUtf8("＝") + r},
      {QByteArray("x\0y", 3), QString::fromUtf16(u"x\0y", 3)},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(DecodeCp932(bytes), text);

  const QByteArray many(100000, '\xFF');
  EXPECT_EQ(DecodeCp932(many), QString(many.size(), r));
}

}  // namespace
}  // namespace ostrel
