#pragma once

#include <QStringList>

namespace ostrel {

// Windows font names that shops' tag files carry, with the free look-alike that stands in for
// each on this desktop: "ＭＳ Ｐゴシック" is shown, measured and printed in IPAPGothic. The name
// in the sheet and in its file stays as it is. Each belongs to a family with a Japanese and an
// English name, by which the font list shows it once.
struct FontSubstitute {
  const char16_t* name;
  const char16_t* substitute;
  const char16_t* japanese;  // the family's name on a Japanese desktop
  const char16_t* english;   // and on any other
};
inline constexpr FontSubstitute kFontSubstitutes[] = {
    {u"ＭＳ Ｐゴシック", u"IPAPGothic", u"ＭＳ Ｐゴシック", u"MS PGothic"},
    {u"ＭＳ ゴシック", u"IPAGothic", u"ＭＳ ゴシック", u"MS Gothic"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho", u"ＭＳ Ｐ明朝", u"MS PMincho"},
    {u"ＭＳ 明朝", u"IPAMincho", u"ＭＳ 明朝", u"MS Mincho"},
    {u"MS PGothic", u"IPAPGothic", u"ＭＳ Ｐゴシック", u"MS PGothic"},
    {u"MS Gothic", u"IPAGothic", u"ＭＳ ゴシック", u"MS Gothic"},
    {u"MS PMincho", u"IPAPMincho", u"ＭＳ Ｐ明朝", u"MS PMincho"},
    {u"MS Mincho", u"IPAMincho", u"ＭＳ 明朝", u"MS Mincho"},
    {u"メイリオ", u"IPAexGothic", u"メイリオ", u"Meiryo"},
    {u"Meiryo", u"IPAexGothic", u"メイリオ", u"Meiryo"},
    {u"Meiryo UI", u"IPAexGothic", u"Meiryo UI", u"Meiryo UI"},
    {u"游ゴシック", u"IPAexGothic", u"游ゴシック", u"Yu Gothic"},
    {u"游ゴシック体", u"IPAexGothic", u"游ゴシック", u"Yu Gothic"},
    {u"Yu Gothic", u"IPAexGothic", u"游ゴシック", u"Yu Gothic"},
    {u"YuGothic", u"IPAexGothic", u"游ゴシック", u"Yu Gothic"},
    {u"Yu Gothic UI", u"IPAexGothic", u"Yu Gothic UI", u"Yu Gothic UI"},
    {u"HG丸ｺﾞｼｯｸM-PRO", u"MotoyaLMaru", u"HG丸ｺﾞｼｯｸM-PRO", u"HG丸ｺﾞｼｯｸM-PRO"},
};

// The name the font list shows a substituted family by: its Japanese name on a Japanese desktop.
QString ListedName(const FontSubstitute& entry);

// Tells Qt the stand-in of each such name, so screen, measurement and print agree.
void InstallFontSubstitutes();

// Every font family the screen offers, once and by its plain name in the desktop's language (the
// same family from two foundries is one entry), with each substituted family whose stand-in is
// installed, once, by ListedName.
QStringList ScreenFontNames();

// The entry of `fontList` that stands for the family called `name`: `name` itself when the list
// holds it, else the family's name in another language that the list holds ("IPA Pゴシック" for
// "IPAPGothic" on a Japanese desktop, "ＭＳ ゴシック" for "MS Gothic"); empty when the list holds
// none of the family's names.
QString ListedFontName(const QString& name, const QStringList& fontList);

}  // namespace ostrel
