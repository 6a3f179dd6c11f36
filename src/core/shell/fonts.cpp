#include "shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace ostrel {
namespace {

// Every name of every installed family, from each of its names. A family carries its name in
// each language its font gives (IPAPGothic and IPA Pゴシック), and Qt lists it by the one of the
// desktop's language. A second name in the first name's own language is a subfamily
// (DejaVu Sans Condensed), another family to Qt: it is not counted as a name of the first.
QHash<QString, QStringList> ReadFamilyNames() {
  QHash<QString, QStringList> namesOf;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, all, wanted);
  FcObjectSetDestroy(wanted);
  FcPatternDestroy(all);
  if (!fonts) return namesOf;
  for (int f = 0; f < fonts->nfont; ++f) {
    const FcPattern* font = fonts->fonts[f];
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) != FcResultMatch) continue;
    QStringList names = {QString::fromUtf8(reinterpret_cast<const char*>(value))};
    FcChar8* firstLanguage = nullptr;
    FcPatternGetString(font, FC_FAMILYLANG, 0, &firstLanguage);
    for (int k = 1; FcPatternGetString(font, FC_FAMILY, k, &value) == FcResultMatch; ++k) {
      FcChar8* language = nullptr;
      FcPatternGetString(font, FC_FAMILYLANG, k, &language);
      if (firstLanguage && language && FcStrCmp(firstLanguage, language) == 0) continue;
      names.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
    }
    for (const QString& name : names) {
      QStringList& known = namesOf[name];
      for (const QString& other : names) {
        if (!known.contains(other)) known.append(other);
      }
    }
  }
  FcFontSetDestroy(fonts);
  return namesOf;
}

// The fonts installed do not change while the program runs.
const QHash<QString, QStringList>& FamilyNames() {
  static const QHash<QString, QStringList> namesOf = ReadFamilyNames();
  return namesOf;
}

}  // namespace

void InstallFontSubstitutes() {
  for (const FontSubstitute& entry : kFontSubstitutes) {
    QFont::insertSubstitution(QString::fromUtf16(entry.name), QString::fromUtf16(entry.substitute));
  }
}

QString ListedName(const FontSubstitute& entry) {
  return QString::fromUtf16(QLocale().language() == QLocale::Japanese ? entry.japanese : entry.english);
}

QStringList ScreenFontNames() {
  QStringList names;
  QSet<QString> listed;
  const auto add = [&names, &listed](const QString& name) {
    if (!listed.contains(name)) {
      listed.insert(name);
      names.append(name);
    }
  };
  for (QString family : QFontDatabase::families()) {
    // "Nimbus Sans [urw]": the foundry goes, a family shown twice is shown once.
    const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
    if (foundry > 0 && family.endsWith(u']')) family.truncate(foundry);
    add(family);
  }
  const QStringList families = names;
  for (const FontSubstitute& entry : kFontSubstitutes) {
    if (!ListedFontName(QString::fromUtf16(entry.substitute), families).isEmpty()) add(ListedName(entry));
  }
  return names;
}

QString ListedFontName(const QString& name, const QStringList& fontList) {
  if (name.isEmpty()) return {};
  if (fontList.contains(name)) return name;
  for (const FontSubstitute& entry : kFontSubstitutes) {
    if (name != QStringView(entry.name)) continue;
    for (const char16_t* other : {entry.japanese, entry.english}) {
      if (fontList.contains(QString::fromUtf16(other))) return QString::fromUtf16(other);
    }
  }
  for (const QString& other : FamilyNames().value(name)) {
    if (fontList.contains(other)) return other;
  }
  return {};
}

}  // namespace ostrel
