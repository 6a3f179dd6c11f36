/*
 * Converts the paper lengths that libcups reports in hundredths of a millimetre into tenths.
 */
#include "printing/printer_service.h"

#include "text/text_file.h"

namespace ostrel {

// Dividing by 10.0 keeps the fraction: 5496 becomes 549.6, which rounds to 550.
int HundredthsToTenths(int hundredths) { return static_cast<int>(RoundHalfEven(hundredths / 10.0)); }

Paper ListedPaper(PaperCode code, int widthHundredths, int lengthHundredths, const QString& name) {
  return Paper{code, HundredthsToTenths(widthHundredths), HundredthsToTenths(lengthHundredths), name};
}

}  // namespace ostrel
