#pragma once

#include "printing/print_surface.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ostrel {

// One paper of a printer's paper list, as it stands upright.
struct Paper {
  PaperCode code;
  int widthTenthsMm;
  int heightTenthsMm;
  QString name;  // the printing service's own name for it
};

// Paper codes of a printer's list start here; the code minus this base is the paper's place in
// the list, so a code leads back to its paper.
inline constexpr PaperCode kFirstListedPaperCode = 256;

// A paper length from libcups, in hundredths of a millimetre, in the tenths of the paper list,
// rounded halves to even: libcups gives a driver's card of 155.8 x 257.9 pt as 54.96 x 90.98 mm,
// and it is still the 55 x 91 mm card.
int HundredthsToTenths(int hundredths);

// The paper libcups lists under this code, its lengths in hundredths of a millimetre.
Paper ListedPaper(PaperCode code, int widthHundredths, int lengthHundredths, const QString& name);

// The installed printers and the current one.
class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // Device names of the installed printers, in the service's order.
  virtual QStringList ListPrinters() = 0;
  virtual QString CurrentPrinterName() = 0;
  virtual QString CurrentPrinterPort() = 0;
  virtual void SetCurrentPrinter(const QString& name) = 0;
  // The paper list of a printer; empty when it cannot be read.
  virtual std::vector<Paper> PaperList(const QString& name, const QString& port) = 0;
};

}  // namespace ostrel
