#include "editing/style_controls.h"

#include "document/tag_file.h"
#include "shell/fonts.h"
#include "text/text_file.h"

#include <algorithm>

namespace ostrel {

void LoadStyleControls(StyleControls& controls, const FieldStyle& style, const QStringList& fontList) {
  // A family the list holds by another of its names keeps the row's own name.
  if (!ListedFontName(style.fontName, fontList).isEmpty()) controls.fontName = style.fontName;
  controls.sizeText = QString::number(RoundHalfEven(style.size), 'f', 0);
  controls.foreColor = style.foreColor;
  controls.bold = style.bold;
  controls.italic = style.italic;
  controls.underline = style.underline;
}

double ControlledFontSize(const StyleControls& controls) {
  // A typed size beyond what any font is drawn at would only stall the screen.
  return std::clamp(TypedTextToNumber(controls.sizeText), kSmallestFontSize, kMaxFontSize);
}

void ApplyStyleToField(const StyleControls& controls, FieldStyle& style, bool nameOnly) {
  // A font list that shows nothing (no row's font is on this machine yet) leaves the row's name.
  if (!controls.fontName.isEmpty()) style.fontName = controls.fontName;
  if (nameOnly) return;
  style.size = FieldSize(ControlledFontSize(controls));
  style.foreColor = controls.foreColor;
  style.bold = controls.bold;
  style.italic = controls.italic;
  style.underline = controls.underline;
}

FieldStyle EditorStyle(const StyleControls& controls, const FieldStyle& row) {
  FieldStyle style = row;
  ApplyStyleToField(controls, style, false);
  style.foreColor = kBlack;
  return style;
}

}  // namespace ostrel
