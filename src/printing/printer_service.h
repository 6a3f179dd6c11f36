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
