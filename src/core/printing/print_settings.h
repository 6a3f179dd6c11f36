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
  // A text that would run past its space is drawn condensed down to 60 % of its width, then
  // smaller: for a batch's output only; the window's prints show the texts as the tags do.
  bool condenseLongTexts = false;
};

}  // namespace ostrel
