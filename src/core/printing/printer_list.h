#pragma once

#include "printing/printer_service.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ostrel {

// The printers as the printer-list helper program found them, with the papers of the default
// printer (else of the first one).
struct PrinterList {
  struct Printer {
    QString name;
    bool isDefault = false;
    QString port;
  };
  std::vector<Printer> printers;
  QString papersOf;  // empty when there is no printer
  std::vector<Paper> papers;

  const Printer* Find(const QString& name) const;
};

// The program's output read; nullopt when it is not a whole, well-formed list.
std::optional<PrinterList> ParsePrinterList(const QByteArray& output);

// Runs the helper program in the folder and reads its list; nullopt, with the reason in
// `error`, when it cannot run, fails or writes something else. Usable on any thread, before
// the Qt application exists.
std::optional<PrinterList> FetchPrinterList(const QString& folder, QString* error);

}  // namespace ostrel
