/*
 * Reads the left and top margins as numbers, first rewriting each comma as a decimal point in the
 * caller's own strings.
 */
#include "printing/print_settings.h"

#include "shell/text_file.h"

namespace ostrel {

Margins ReadMargins(QString& leftText, QString& topText) {
  leftText.replace(u',', u'.');
  topText.replace(u',', u'.');
  return Margins{static_cast<float>(TextToNumber(leftText)), static_cast<float>(TextToNumber(topText))};
}

}  // namespace ostrel
