#include "printing/print_settings.h"

#include "text/text_file.h"

#include <cmath>

namespace ostrel {
namespace {

float ReadMargin(QString& text) {
  text.replace(u',', u'.');
  const double mm = TypedTextToNumber(text);
  return IsUsableMargin(mm) ? static_cast<float>(mm) : 0.0f;
}

}  // namespace

bool IsUsableMargin(double mm) { return std::isfinite(mm) && std::abs(mm) <= kMarginLimitMm; }

Margins ReadMargins(QString& leftText, QString& topText) {
  return Margins{ReadMargin(leftText), ReadMargin(topText)};
}

}  // namespace ostrel
