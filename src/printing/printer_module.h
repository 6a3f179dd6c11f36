#pragma once

#include "printing/printer_backend.h"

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

// Loads the module from the folder, binding all of it at once (so a helper thread can take that
// cost), and makes a backend. Null, with the reason in `error`, when the module cannot be loaded.
std::unique_ptr<PrinterBackend> LoadPrinterModule(const QString& folder, QString* error);

// The printing module loaded on a helper thread, begun at construction: the dynamic loader's
// work for CUPS and Qt PrintSupport and the first questions to the printing service run beside
// the caller's thread. The first question asked here waits for it. The first printer list is the
// one fetched there, and so is the first paper list of the default printer, as start-up asks for
// them. Without the module there are no printers, and the reason is logged. Built before the
// Qt application, it keeps the constructing thread Qt's main thread.
class PreloadedPrinterBackend : public PrinterBackend {
 public:
  // `first` runs on the helper thread before the module is loaded: other start-up work that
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

 private:
  struct PrinterPapers {
    QString name, port;
    std::vector<Paper> papers;
  };
  struct Loaded {
    std::unique_ptr<PrinterBackend> backend;
    std::optional<QStringList> firstList;
    std::optional<PrinterPapers> defaultPapers;
  };
  static std::future<Loaded> StartLoading(const QString& folder, std::function<void()> first);
  // The module's backend once loaded; null without the module.
  PrinterBackend* Backend();

  std::future<Loaded> loading_;
  std::optional<Loaded> loaded_;
};

}  // namespace ostrel
