#include "printing/printer_module.h"

#include "printing/printer_list_format.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>

#include <cstdio>
#include <utility>

namespace ostrel {

std::unique_ptr<PrinterBackend> LoadPrinterModule(const QString& folder, QString* error) {
  // The module stays loaded for the rest of the run: the backend's code lives in it.
  QLibrary module(QDir(folder).filePath(QString::fromLatin1(kPrinterModuleFile)));
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  const auto entry = reinterpret_cast<PrinterModuleEntry>(module.resolve(kPrinterModuleEntry));
  if (!entry) {
    if (error) *error = module.errorString();
    return nullptr;
  }
  return std::unique_ptr<PrinterBackend>(entry());
}

PreloadedPrinterBackend::PreloadedPrinterBackend(const QString& folder, std::function<void()> first) : folder_(folder) {
  // Qt takes the first thread that asks for its thread data for its main thread: this one asks
  // before the helper thread can.
  QThread::currentThread();
  fetching_ = std::async(std::launch::async, [folder, first = std::move(first)]() -> std::optional<PrinterList> {
    if (first) first();
    // Without the module nothing can be printed: there are no printers to list.
    if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(kPrinterModuleFile)))) return std::nullopt;
    QString error;
    auto list = FetchPrinterList(folder, &error);
    if (!list) {
      std::fprintf(stderr, "ostrel: no printer list from %s (%s); the printing module is asked instead\n",
                   kPrinterListProgram, qUtf8Printable(error));
    }
    return list;
  });
}

// A backend never asked waits for its thread here.
PreloadedPrinterBackend::~PreloadedPrinterBackend() = default;

const PrinterList* PreloadedPrinterBackend::List() {
  if (fetching_.valid()) list_ = fetching_.get();
  return list_ ? &*list_ : nullptr;
}

PrinterBackend* PreloadedPrinterBackend::Module() {
  if (moduleTried_) return module_.get();
  const PrinterList* list = List();  // the helper thread's work is over before the module comes in
  moduleTried_ = true;
  QString error;
  module_ = LoadPrinterModule(folder_, &error);
  if (!module_) {
    std::fprintf(stderr, "ostrel: printing is not available: %s\n", qUtf8Printable(error));
  } else if (list) {
    // The module takes over where the list left off.
    if (!madeCurrent_.isEmpty()) module_->SetCurrentPrinter(madeCurrent_);
    if (papersAnswered_) module_->PaperList(list->papersOf, list->Find(list->papersOf)->port);
  }
  list_.reset();
  return module_.get();
}

QStringList PreloadedPrinterBackend::ListPrinters() {
  if (const PrinterList* list = List()) {
    QStringList names;
    for (const PrinterList::Printer& printer : list->printers) names << printer.name;
    return names;
  }
  PrinterBackend* module = Module();
  return module ? module->ListPrinters() : QStringList();
}

QString PreloadedPrinterBackend::CurrentPrinterName() {
  if (const PrinterList* list = List()) {
    if (!madeCurrent_.isEmpty()) return madeCurrent_;
    for (const PrinterList::Printer& printer : list->printers) {
      if (printer.isDefault) return printer.name;
    }
    return {};
  }
  PrinterBackend* module = Module();
  return module ? module->CurrentPrinterName() : QString();
}

QString PreloadedPrinterBackend::CurrentPrinterPort() {
  if (const PrinterList* list = List()) {
    const PrinterList::Printer* printer = list->Find(CurrentPrinterName());
    return printer ? printer->port : QString();
  }
  PrinterBackend* module = Module();
  return module ? module->CurrentPrinterPort() : QString();
}

void PreloadedPrinterBackend::SetCurrentPrinter(const QString& name) {
  if (List()) {
    madeCurrent_ = name;
  } else if (PrinterBackend* module = Module()) {
    module->SetCurrentPrinter(name);
  }
}

std::vector<Paper> PreloadedPrinterBackend::PaperList(const QString& name, const QString& port) {
  const PrinterList* list = List();
  if (const PrinterList::Printer* printer = list ? list->Find(name) : nullptr;
      printer && name == list->papersOf && port == printer->port) {
    papersAnswered_ = true;
    return list->papers;
  }
  PrinterBackend* module = Module();
  return module ? module->PaperList(name, port) : std::vector<Paper>();
}

std::unique_ptr<PrintSurface> PreloadedPrinterBackend::SurfaceFor(const QString& printerName) {
  PrinterBackend* module = Module();
  return module ? module->SurfaceFor(printerName) : nullptr;
}

PrintPaper PreloadedPrinterBackend::PreviewPaperFor(PaperCode code) {
  PrinterBackend* module = Module();
  return module ? module->PreviewPaperFor(code) : PrintPaper();
}

}  // namespace ostrel
