#include "printers/qprinter_print_surface.h"

#include <cups/cups.h>

namespace ostrel {
namespace {

// The sides a printer prints by default, as CUPS names them.
const char* SidesFor(QPrinter::DuplexMode duplex, bool landscape) {
  switch (duplex) {
    case QPrinter::DuplexNone:
      return "one-sided";
    case QPrinter::DuplexAuto:
      return landscape ? "two-sided-short-edge" : "two-sided-long-edge";
    case QPrinter::DuplexLongSide:
      return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
      return "two-sided-short-edge";
  }
  return "one-sided";
}

}  // namespace

QPrinterPrintSurface::QPrinterPrintSurface(const QString& printerName, PaperResolver paperFor)
    : PagedPrintSurface(std::make_unique<QPrinter>(QPrinter::HighResolution), std::move(paperFor)),
      printer_(static_cast<QPrinter&>(Device())) {
  printer_.setPrinterName(printerName);
  // For a name it does not know (a printer taken away since it was chosen), Qt keeps the printer
  // it had, its default one: the job must not go there.
  if (!printer_.isValid() || printer_.printerName() != printerName)
    Fail(QStringLiteral("プリンタ「%1」が見つかりません").arg(printerName));
  // Qt offsets the painter by the printable area it knows, which is the upright paper's whatever
  // the orientation; the surface places everything from the page's own corner instead.
  printer_.setFullPage(true);
  // Named without ".pdf", the file keeps the printer's own engine and papers.
  if (!jobFolder_.isValid()) Fail(QStringLiteral("印刷を開始できませんでした"));
  jobFile_ = jobFolder_.filePath(QStringLiteral("job"));
  printer_.setOutputFileName(jobFile_);
}

bool QPrinterPrintSurface::FinishDocument() {
  if (printer_.printerState() == QPrinter::Error) return false;
  // The job is given what Qt gives CUPS for a printer's document: its paper, its sides, and its
  // orientation.
  const QPageLayout layout = printer_.pageLayout();
  const bool landscape = layout.orientation() == QPageLayout::Landscape;
  QByteArray media = layout.pageSize().key().toLocal8Bit();
  QByteArray sides = SidesFor(printer_.duplex(), landscape);
  QByteArray empty;
  cups_option_t options[] = {{const_cast<char*>("media"), media.data()},
                             {const_cast<char*>("sides"), sides.data()},
                             {const_cast<char*>("landscape"), empty.data()}};
  // CUPS takes the printer's name without an instance.
  const QByteArray destination = printer_.printerName().section(u'/', 0, 0).toLocal8Bit();
  const int job = cupsPrintFile(destination.constData(), QFile::encodeName(jobFile_).constData(), "",
                                landscape ? 3 : 2, options);
  // A printer that rejects jobs is told with the server's reason in the user's language.
  if (job == 0) Fail(QString::fromUtf8(cupsLastErrorString()));
  QFile::remove(jobFile_);
  return job != 0;
}

}  // namespace ostrel
