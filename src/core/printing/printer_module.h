#pragma once

#include "printing/printer_backend.h"
#include "printing/printer_list.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace ostrel {

// The printing module lies beside the programs. It holds everything that speaks to the printing
// service (CUPS and Qt's printing), so that a program loads those libraries only when it prints
// to a printer: writing a PDF file never does.
inline constexpr char kPrinterModuleFile[] = "libostrel-printers.so";
// The module's one exported function: a new backend, owned by the caller.
inline constexpr char kPrinterModuleEntry[] = "ostrel_new_printer_backend";
using PrinterModuleEntry = PrinterBackend* (*)();

// Loads the module from the folder, binding all of it at once (a broken module fails here, not
// in the middle of a print), and makes a backend. Null, with the reason in `error`, when the module cannot be loaded.
std::unique_ptr<PrinterBackend> LoadPrinterModule(const QString& folder, QString* error);

// The printers for the window: start-up's questions answered beside the caller's thread, the
// printing module loaded only when it is needed. Construction starts a helper thread that runs
// the printer-list helper program (libcups in a process of its own, so neither its loading nor
// its questions hold up the caller's thread); the first question asked here waits for it.
// Until the module is loaded, that list answers: the printers, the default one, their ports,
// the printer made current, and the papers of the printer it lists them for. Any other question
// (another printer's papers, a surface to print on) loads the module, which then takes over,
// told the printer made current and asked for that printer's papers, so that it prints on them.
// Without the helper program's list, the module answers everything; without the module there
// are no printers, and the reason is logged. Built before the Qt application, it keeps the
// constructing thread Qt's main thread.
class PreloadedPrinterBackend : public PrinterBackend {
 public:
  // `first` runs on the helper thread before the list is fetched: other start-up work that
  // needs no window. One helper thread leaves the caller's thread a core of its own on a machine
  // with two.
  explicit PreloadedPrinterBackend(const QString& folder, std::function<void()> first = {});
  ~PreloadedPrinterBackend() override;

  QStringList ListPrinters() override;
  QString CurrentPrinterName() override;
  QString CurrentPrinterPort() override;
  void SetCurrentPrinter(const QString& name) override;
  std::vector<Paper> PaperList(const QString& name, const QString& port) override;
  // Null without the module: there is no printer to print on.
  std::unique_ptr<PrintSurface> SurfaceFor(const QString& printerName) override;
  // Nothing without the module.
  PrintPaper PreviewPaperFor(PaperCode code) override;

 private:
  // The helper program's list while it still answers; null once the module does, or without it.
  const PrinterList* List();
  // The module's backend, loaded on first need; null without the module.
  PrinterBackend* Module();

  QString folder_;
  std::future<std::optional<PrinterList>> fetching_;
  std::optional<PrinterList> list_;
  QString madeCurrent_;          // while the list answers
  bool papersAnswered_ = false;  // the list gave its printer's papers
  std::unique_ptr<PrinterBackend> module_;
  bool moduleTried_ = false;
};

}  // namespace ostrel
