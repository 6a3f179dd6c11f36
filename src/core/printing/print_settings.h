#pragma once

#include "document/tag_sheet.h"

#include <QString>

namespace ostrel {

// The four print kinds, numbered as the print panel's buttons.
enum class PrintKind { Sheet = 0, PopA5 = 1, PopA4 = 2, Card = 3 };

struct Margins {
  double left = 0;
  double top = 0;
};

// A margin is a finite number of millimetres within this far of 0 either way; anything further
// would throw the print off any paper, and huge values break the printed page itself.
inline constexpr double kMarginLimitMm = 1000;
bool IsUsableMargin(double mm);

// The margin boxes' texts, with every "," turned into "." in the boxes themselves, read as
// millimetres (single precision, as the boxes always gave them). Negative margins move the print
// up or to the left; a margin that is not usable counts as 0, like a text that is no number.
Margins ReadMargins(QString& leftText, QString& topText);

// What a print takes from the settings panel and the style controls besides the sheet.
struct PrintOptions {
  Margins margins;
  bool frames = false;               // CheckWaku
  ColourValue background = kWhite;   // the background swatch CommandCo(1)
};

// What a print of this kind takes from the settings panel: the margins for a sheet or a card
// (the boxes read by ReadMargins; the POP takes none and leaves them as they are), the frames
// and the background.
PrintOptions WindowPrintOptions(PrintKind kind, QString& leftMarginText, QString& topMarginText, bool frames,
                                ColourValue background);

}  // namespace ostrel
