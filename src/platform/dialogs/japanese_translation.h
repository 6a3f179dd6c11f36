#pragma once

class QCoreApplication;

namespace ostrel {

// Qt's own Japanese texts (Debian's qt6-translations-l10n), whatever the desktop's language:
// the colour chooser and the standard buttons speak as the rest of the window does.
// False when the translation is not installed.
bool InstallJapaneseTranslation(QCoreApplication& application);

}  // namespace ostrel
