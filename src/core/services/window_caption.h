#pragma once

#include <QString>

namespace ostrel {

// The main window's caption, also the title of most message boxes.
inline const QString kWindowCaption = QStringLiteral("Ostrel[Quenvarアプリ]");

}  // namespace ostrel
