#pragma once

#include <QStringList>

namespace ostrel {

// Windows font names that shops' tag files carry, with the free look-alike that stands in for
// each on this desktop: "ＭＳ Ｐゴシック" is shown, measured and printed in IPAPGothic. The name
// in the sheet and in its file stays as it is.
struct FontSubstitute {
  const char16_t* name;
  const char16_t* substitute;
};
inline constexpr FontSubstitute kFontSubstitutes[] = {
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"ＭＳ ゴシック", u"IPAGothic"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
    {u"ＭＳ 明朝", u"IPAMincho"},
    {u"MS PGothic", u"IPAPGothic"},
    {u"MS Gothic", u"IPAGothic"},
    {u"MS PMincho", u"IPAPMincho"},
    {u"MS Mincho", u"IPAMincho"},
    {u"メイリオ", u"IPAexGothic"},
    {u"Meiryo", u"IPAexGothic"},
    {u"Meiryo UI", u"IPAexGothic"},
    {u"游ゴシック", u"IPAexGothic"},
    {u"游ゴシック体", u"IPAexGothic"},
    {u"Yu Gothic", u"IPAexGothic"},
    {u"YuGothic", u"IPAexGothic"},
    {u"Yu Gothic UI", u"IPAexGothic"},
    {u"HG丸ｺﾞｼｯｸM-PRO", u"MotoyaLMaru"},
};

// Tells Qt the stand-in of each such name, so screen, measurement and print agree.
void InstallFontSubstitutes();

// Every font family the screen offers, once and by its plain name in the desktop's language (the
// same family from two foundries is one entry), with the substituted names whose stand-in is
// installed.
QStringList ScreenFontNames();

// The entry of `fontList` that stands for the family called `name`: `name` itself when the list
// holds it, else the family's name in another language that the list holds ("IPA Pゴシック" for
// "IPAPGothic" on a Japanese desktop); empty when the list holds none of the family's names.
QString ListedFontName(const QString& name, const QStringList& fontList);

}  // namespace ostrel
