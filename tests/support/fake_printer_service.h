#pragma once

#include "printing/printer_service.h"

#include <map>

namespace ostrel::testing {

// Installed printers with their paper lists, chosen by the test; records every change of the
// current printer.
class FakePrinterService : public PrinterService {
 public:
  QStringList ListPrinters() override { return printers; }
  QString CurrentPrinterName() override { return current; }
  QString CurrentPrinterPort() override { return QStringLiteral("port:") + current; }
  void SetCurrentPrinter(const QString& name) override;
  std::vector<Paper> PaperList(const QString& name, const QString& port) override;

  // Adds a printer whose papers are given as (width, height) in tenths of a millimetre.
  void AddPrinter(const QString& name, std::vector<std::pair<int, int>> papers = {});

  QStringList printers;
  QString current;  // the default printer until another is made current
  std::map<QString, std::vector<Paper>> papers;
  QStringList madeCurrent;
  QStringList paperListsAsked;  // "name|port"
};

}  // namespace ostrel::testing
