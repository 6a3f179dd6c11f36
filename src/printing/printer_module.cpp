/*
 * Loads the printing backend from its shared module. The preloading wrapper starts that load on a
 * worker thread at start-up, which also fetches the printer list and the default printer's papers.
 * The first call that needs the backend waits for the worker. The prefetched list and papers are
 * each handed out once, and after that the backend is asked directly. Without a module, every call
 * answers empty or does nothing.
 */
#include "printing/printer_module.h"

#include <QDir>
#include <QLibrary>
#include <QThread>

#include <cstdio>
#include <utility>

namespace ostrel {

std::unique_ptr<PrinterBackend> LoadPrinterModule(const QString& folder, QString* error) {
  // The module stays loaded for the rest of the run: the backend's code lives in it.
  QLibrary module(QDir(folder).filePath(QString::fromLatin1(kPrinterModuleFile)));
  // Resolving every symbol when the module loads makes a missing dependency fail at load, not at
  // some later call.
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  const auto entry = reinterpret_cast<PrinterModuleEntry>(module.resolve(kPrinterModuleEntry));
  // A missing file or entry leaves its reason in errorString for the caller.
  if (!entry) {
    if (error) *error = module.errorString();
    return nullptr;
  }
  return std::unique_ptr<PrinterBackend>(entry());
}

PreloadedPrinterBackend::PreloadedPrinterBackend(const QString& folder, std::function<void()> first)
    : loading_(StartLoading(folder, std::move(first))) {}

std::future<PreloadedPrinterBackend::Loaded> PreloadedPrinterBackend::StartLoading(const QString& folder,
                                                                                   std::function<void()> first) {
  // Qt takes the first thread that asks for its thread data for the main thread; the helper uses
  // Qt's library loader, so this thread asks first.
  QThread::currentThread();
  // folder and first are copied into the task, and first runs on the worker before the module
  // loads.
  return std::async(std::launch::async, [folder, first = std::move(first)] {
    if (first) first();
    Loaded loaded;
    QString error;
    loaded.backend = LoadPrinterModule(folder, &error);
    if (PrinterBackend* backend = loaded.backend.get()) {
      loaded.firstList = backend->ListPrinters();
      const QString name = backend->CurrentPrinterName();
      // Papers are fetched ahead only when the default printer is in the list just read.
      if (loaded.firstList->contains(name)) {
        const QString port = backend->CurrentPrinterPort();
        loaded.defaultPapers = PrinterPapers{name, port, backend->PaperList(name, port)};
      }
    } else {
      std::fprintf(stderr, "ostrel: printing is not available: %s\n", qUtf8Printable(error));
    }
    return loaded;
  });
}

// A backend never asked waits for its thread here, before the module's backend goes.
PreloadedPrinterBackend::~PreloadedPrinterBackend() = default;

PrinterBackend* PreloadedPrinterBackend::Backend() {
  // A future gives its value only once, so the result is kept in loaded_ for every later call.
  if (!loaded_) loaded_ = loading_.get();
  return loaded_->backend.get();
}

QStringList PreloadedPrinterBackend::ListPrinters() {
  PrinterBackend* backend = Backend();
  if (!backend) return {};
  // The prefetched list is handed out once and cleared, so later calls ask the backend afresh.
  if (loaded_->firstList) return *std::exchange(loaded_->firstList, std::nullopt);
  return backend->ListPrinters();
}

QString PreloadedPrinterBackend::CurrentPrinterName() {
  PrinterBackend* backend = Backend();
  return backend ? backend->CurrentPrinterName() : QString();
}

QString PreloadedPrinterBackend::CurrentPrinterPort() {
  PrinterBackend* backend = Backend();
  return backend ? backend->CurrentPrinterPort() : QString();
}

void PreloadedPrinterBackend::SetCurrentPrinter(const QString& name) {
  if (PrinterBackend* backend = Backend()) backend->SetCurrentPrinter(name);
}

std::vector<Paper> PreloadedPrinterBackend::PaperList(const QString& name, const QString& port) {
  PrinterBackend* backend = Backend();
  if (!backend) return {};
  // The prefetch is cleared on the first call even when name or port differ, so it never goes
  // stale.
  if (auto prefetched = std::exchange(loaded_->defaultPapers, std::nullopt);
      prefetched && prefetched->name == name && prefetched->port == port) {
    return std::move(prefetched->papers);
  }
  return backend->PaperList(name, port);
}

std::unique_ptr<PrintSurface> PreloadedPrinterBackend::SurfaceFor(const QString& printerName) {
  PrinterBackend* backend = Backend();
  return backend ? backend->SurfaceFor(printerName) : nullptr;
}

}  // namespace ostrel
