/*
 * Turns the settings panel's margin box texts into print options. Commas in the boxes are
 * rewritten in place, and a margin that is not finite or lies beyond 1000 mm either way becomes 0.
 */
#include "printing/print_settings.h"

#include "settings/settings_files.h"

#include <cmath>

namespace ostrel {
namespace {

float ReadMargin(QString& text) {
  // The box shows the margin as printed: its commas become points there too.
  text.replace(u',', u'.');
  const double mm = MarginTextToNumber(text);
  return IsUsableMargin(mm) ? static_cast<float>(mm) : 0.0f;
}

}  // namespace

bool IsUsableMargin(double mm) { return std::isfinite(mm) && std::abs(mm) <= kMarginLimitMm; }

Margins ReadMargins(QString& leftText, QString& topText) {
  return Margins{ReadMargin(leftText), ReadMargin(topText)};
}

PrintOptions WindowPrintOptions(PrintKind kind, QString& leftMarginText, QString& topMarginText, bool frames,
                                ColourValue background) {
  PrintOptions options{{}, frames, background};
  // A POP keeps the zero margins set above, and its boxes are neither read nor rewritten; only a
  // sheet or a card reads them.
  if (kind == PrintKind::Sheet || kind == PrintKind::Card) options.margins = ReadMargins(leftMarginText, topMarginText);
  return options;
}

}  // namespace ostrel
