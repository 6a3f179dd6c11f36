#pragma once

#include <QStringList>

namespace ostrel {

// Font names the sheet files use that this desktop knows under another name, with the font
// that stands in for each: "ＭＳ Ｐゴシック" is shown and printed in IPAPGothic.
struct FontSubstitute {
  const char16_t* name;
  const char16_t* substitute;
};
inline constexpr FontSubstitute kFontSubstitutes[] = {
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"ＭＳ ゴシック", u"IPAGothic"},
};

// Tells Qt the stand-in of each such name, so screen, measurement and print agree.
void InstallFontSubstitutes();

// Every font name the screen offers, with the substituted names whose stand-in is installed.
QStringList ScreenFontNames();

}  // namespace ostrel
