#include "printers/cups_printer_service.h"

#include "cups/cups_destinations.h"
#include "printers/qprinter_print_surface.h"

#include <QPrinter>
#include <QPrinterInfo>

// The driver's own paper names, which Qt knows a printer's papers by, and the way the printer
// turns a landscape page come from the PPD, whose interface libcups marks as deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <cmath>

#include <unistd.h>

namespace ostrel {
namespace {

QString DeviceName(const cups_dest_t& dest) { return QString::fromStdString(DestinationName(dest)); }

int PointsToHundredths(double points) { return static_cast<int>(std::lround(points * 2540.0 / 72.0)); }

// A paper of the driver's, in hundredths of a millimetre, as it stands upright.
struct DriverPaper {
  QString name;
  int width, length;
  int left, bottom, right, top;  // the unprintable strips
};

struct Driver {
  std::vector<DriverPaper> papers;
  bool landscapeClockwise = false;
};

// The printer's driver (PPD): its papers, and which way it turns a landscape page. A printer
// without one turns it anticlockwise, as an IPP "landscape" is.
Driver ReadDriver(const QString& printer) {
  Driver driver;
  const char* ppdPath = cupsGetPPD(printer.toUtf8().constData());
  if (!ppdPath) return driver;
  if (ppd_file_t* ppd = ppdOpenFile(ppdPath)) {
    driver.landscapeClockwise = ppd->landscape < 0;
    for (int i = 0; i < ppd->num_sizes; ++i) {
      const ppd_size_t& size = ppd->sizes[i];
      driver.papers.push_back(DriverPaper{QString::fromUtf8(size.name), PointsToHundredths(size.width),
                                          PointsToHundredths(size.length), PointsToHundredths(size.left),
                                          PointsToHundredths(size.bottom), PointsToHundredths(size.width - size.right),
                                          PointsToHundredths(size.length - size.top)});
    }
    ppdClose(ppd);
  }
  unlink(ppdPath);
  return driver;
}

// The driver's name of the paper libcups lists: the one of its size and its printable area (a
// driver may offer one size twice, edge to edge and with margins), else the first of its size.
QString DriverPaperName(const Driver& driver, const cups_size_t& size) {
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  QString sameSize;
  for (const DriverPaper& paper : driver.papers) {
    if (!near(paper.width, size.width) || !near(paper.length, size.length)) continue;
    if (near(paper.left, size.left) && near(paper.bottom, size.bottom) && near(paper.right, size.right) &&
        near(paper.top, size.top)) {
      return paper.name;
    }
    if (sameSize.isEmpty()) sameSize = paper.name;
  }
  return sameSize;
}

// The paper as Qt prints on it: Qt's own page size of the driver's name, so that the job asks
// for that very paper, and the strips libcups gives.
PrintPaper ToPrintPaper(const cups_size_t& size, const Driver& driver, const QList<QPageSize>& qtSizes) {
  const QString driverName = DriverPaperName(driver, size);
  PrintPaper paper(QPageSize(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter,
                             QString::fromUtf8(size.media), QPageSize::ExactMatch));
  for (const QPageSize& pageSize : qtSizes) {
    if (!driverName.isEmpty() && pageSize.key() == driverName) {
      paper.pageSize = pageSize;
      break;
    }
  }
  paper.uprightMargins = QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
  paper.landscapeClockwise = driver.landscapeClockwise;
  return paper;
}

}  // namespace

CupsPrinterService::~CupsPrinterService() { cupsFreeDests(destinationCount_, destinations_); }

void CupsPrinterService::RefreshDestinations() {
  cupsFreeDests(destinationCount_, destinations_);
  destinations_ = nullptr;
  destinationCount_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations_);
  listed_ = true;
}

cups_dest_t* CupsPrinterService::Destination(const QString& name) {
  if (!listed_) RefreshDestinations();
  for (int i = 0; i < destinationCount_; ++i) {
    if (DeviceName(destinations_[i]) == name) return &destinations_[i];
  }
  return nullptr;
}

QStringList CupsPrinterService::ListPrinters() {
  RefreshDestinations();
  QStringList names;
  for (int i = 0; i < destinationCount_; ++i) names << DeviceName(destinations_[i]);
  return names;
}

QString CupsPrinterService::CurrentPrinterName() {
  if (!current_.isEmpty()) return current_;
  if (!listed_) RefreshDestinations();
  for (int i = 0; i < destinationCount_; ++i) {
    if (destinations_[i].is_default) return DeviceName(destinations_[i]);
  }
  return {};
}

QString CupsPrinterService::CurrentPrinterPort() {
  const cups_dest_t* dest = Destination(CurrentPrinterName());
  if (!dest) return {};
  return QString::fromStdString(DestinationPort(*dest));
}

void CupsPrinterService::SetCurrentPrinter(const QString& name) { current_ = name; }

std::vector<Paper> CupsPrinterService::PaperList(const QString& name, const QString&) {
  std::vector<Paper> papers;
  std::map<PaperCode, PrintPaper>& recorded = papers_[name];
  recorded.clear();
  cups_dest_t* dest = Destination(name);
  if (!dest) return papers;
  const std::vector<ListedMedia> media = ListDestinationMedia(*dest);
  if (media.empty()) return papers;
  const Driver driver = ReadDriver(name);
  const QList<QPageSize> qtSizes = QPrinterInfo::printerInfo(name).supportedPageSizes();
  for (const ListedMedia& listed : media) {
    if (kFirstListedPaperCode + listed.index > 0xFFFF) break;
    const auto code = static_cast<PaperCode>(kFirstListedPaperCode + listed.index);
    papers.push_back(ListedPaper(code, listed.size.width, listed.size.length, QString::fromUtf8(listed.size.media)));
    recorded.emplace(code, ToPrintPaper(listed.size, driver, qtSizes));
  }
  return papers;
}

PrintPaper CupsPrinterService::PaperFor(PaperCode code) {
  if (code == kPaperA4) return QPageSize(QPageSize::A4);
  const auto printer = papers_.find(CurrentPrinterName());
  if (printer == papers_.end()) return {};
  const auto paper = printer->second.find(code);
  return paper == printer->second.end() ? PrintPaper() : paper->second;
}

PrintPaper CupsPrinterService::PreviewPaperFor(PaperCode code) {
  PrintPaper paper = PaperFor(code);
  if (paper.uprightMargins || !paper.pageSize.isValid()) return paper;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(CurrentPrinterName());
  printer.setPageSize(paper.pageSize);
  printer.setPageOrientation(QPageLayout::Portrait);
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  paper.uprightMargins = layout.minimumMargins();
  return paper;
}

std::unique_ptr<PrintSurface> CupsPrinterService::SurfaceFor(const QString& printerName) {
  return std::make_unique<QPrinterPrintSurface>(printerName, [this](PaperCode code) { return PaperFor(code); });
}

}  // namespace ostrel

#pragma GCC diagnostic pop
