#pragma once

#include "document/tag_sheet.h"

#include <QString>
#include <QStringList>

namespace ostrel {

// What the style controls of the toolbar show: the font list's choice, the size box's text, the
// two colour swatches and the bold, italic and underline toggles.
struct StyleControls {
  QString fontName;                  // ComboFont
  QString sizeText;                  // ComboFS
  ColourValue foreColor = kBlack;    // CommandCo(0)
  ColourValue backColor = kWhite;    // CommandCo(1)
  bool bold = false;                 // Check1(0)
  bool italic = false;               // Check1(1)
  bool underline = false;            // Check1(2)
};

// Sizes below this many points are raised to it.
inline constexpr double kSmallestFontSize = 8;

// The controls loaded from a field row's style. The font name is the row's own when the font list
// holds its family by any of its names (ListedFontName), else the list's previous choice; the size shows as a whole number, halves to the even neighbour.
void LoadStyleControls(StyleControls& controls, const FieldStyle& style, const QStringList& fontList);

// The size the controls give: the size box's leading number, at least 8 points (and at most
// the largest size a tag file holds).
double ControlledFontSize(const StyleControls& controls);

// Writes the controls into one field row's style; with `nameOnly` only the font name. Controls
// without a font name leave the row's.
void ApplyStyleToField(const StyleControls& controls, FieldStyle& style, bool nameOnly);

// The style the floating editor shows the text of a row in: the controls' font (else the row's),
// size and faces, in black.
FieldStyle EditorStyle(const StyleControls& controls, const FieldStyle& row);

}  // namespace ostrel
