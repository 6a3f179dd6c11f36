/*
 * Answers printer questions from libcups. The destination list is fetched once and kept until
 * ListPrinters refreshes it, and names, the default printer and device addresses come from it.
 * PaperList codes each paper as kFirstListedPaperCode plus its media index. PageSizeFor turns such
 * a code back into a page size by asking the current printer again for that index, so a code keeps
 * its meaning only while the printer's media list keeps its order.
 */
#include "printing/cups_printer_service.h"

#include "shell/text_file.h"

#include <QPrinterInfo>

// The driver's own paper names are what Qt knows a printer's papers by; they come from the
// PPD, whose interface libcups marks as deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <cmath>

#include <unistd.h>

namespace ostrel {
namespace {

// A printer's device name as the system lists it: the queue, and its instance after a "/".
QString DeviceName(const cups_dest_t& dest) {
  // A queue "office" with instance "draft" gives "office/draft"; without an instance, just
  // "office".
  QString name = QString::fromUtf8(dest.name);
  if (dest.instance) name += u'/' + QString::fromUtf8(dest.instance);
  return name;
}

// An inch holds 72 points and 2540 hundredths of a millimetre, so 595 points gives 595 × 2540 / 72
// = 20990.3, rounded to 20990.
int PointsToHundredths(double points) { return static_cast<int>(std::lround(points * 2540.0 / 72.0)); }

// The driver's name of the paper of this exact size (in hundredths of a millimetre), if any.
QString DriverPaperName(const QString& printer, int widthHundredths, int heightHundredths) {
  // A printer without a driver gives no path and so no name; the driver file fetched here is
  // deleted below once read.
  const char* ppdPath = cupsGetPPD(printer.toUtf8().constData());
  if (!ppdPath) return {};
  ppd_file_t* ppd = ppdOpenFile(ppdPath);
  QString found;
  if (ppd) {
    // The first driver size within one hundredth on both sides wins, and the loop stops there.
    for (int i = 0; i < ppd->num_sizes && found.isEmpty(); ++i) {
      const ppd_size_t& size = ppd->sizes[i];
      if (std::abs(PointsToHundredths(size.width) - widthHundredths) <= 1 &&
          std::abs(PointsToHundredths(size.length) - heightHundredths) <= 1) {
        found = QString::fromUtf8(size.name);
      }
    }
    ppdClose(ppd);
  }
  unlink(ppdPath);
  return found;
}

}  // namespace

// Converts through RoundHalfEven, so 20990 hundredths gives 2099 tenths.
int HundredthsToTenths(int hundredths) { return static_cast<int>(RoundHalfEven(hundredths / 10.0)); }

CupsPrinterService::~CupsPrinterService() { cupsFreeDests(destinationCount_, destinations_); }

// listed_ is set even when the list comes back empty, so Destination and CurrentPrinterName do not
// ask CUPS again.
void CupsPrinterService::RefreshDestinations() {
  cupsFreeDests(destinationCount_, destinations_);
  destinations_ = nullptr;
  destinationCount_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations_);
  listed_ = true;
}

cups_dest_t* CupsPrinterService::Destination(const QString& name) {
  if (!listed_) RefreshDestinations();
  for (int i = 0; i < destinationCount_; ++i) {
    // The pointer leads into destinations_ and is freed by the next refresh, for example by
    // ListPrinters.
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
  // A name given to SetCurrentPrinter is returned without checking that it is still listed.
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
  // cupsGetOption gives null when there is no "device-uri", which becomes an empty string.
  return QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
}

void CupsPrinterService::SetCurrentPrinter(const QString& name) { current_ = name; }

std::vector<Paper> CupsPrinterService::PaperList(const QString& name, const QString&) {
  std::vector<Paper> papers;
  cups_dest_t* dest = Destination(name);
  if (!dest) return papers;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (!info) return papers;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
  // The loop stops once a code would pass 0xFFFF. An index whose size cannot be read is skipped,
  // but later papers keep their own index, so codes may have gaps.
  for (int i = 0; i < count && kFirstListedPaperCode + i <= 0xFFFF; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size)) continue;
    // Sizes go out in tenths of a millimetre, while the code keeps the media index that
    // PageSizeFor asks for again.
    papers.push_back(Paper{static_cast<PaperCode>(kFirstListedPaperCode + i), HundredthsToTenths(size.width),
                           HundredthsToTenths(size.length), QString::fromUtf8(size.media)});
  }
  cupsFreeDestInfo(info);
  return papers;
}

QPageSize CupsPrinterService::PageSizeFor(PaperCode code) {
  if (code == kPaperA4) return QPageSize(QPageSize::A4);
  const QString printer = CurrentPrinterName();
  cups_dest_t* dest = Destination(printer);
  cups_dinfo_t* info = dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr;
  cups_size_t size{};
  // Codes below kFirstListedPaperCode, other than A4, are not listed papers and give an invalid
  // page size.
  const bool listed = info && code >= kFirstListedPaperCode &&
                      cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, code - kFirstListedPaperCode, 0, &size);
  // size holds its own copy of the media name, so info can be freed before the driver lookup.
  if (info) cupsFreeDestInfo(info);
  if (!listed) return QPageSize();

  const QString driverName = DriverPaperName(printer, size.width, size.length);
  // Qt's page size carrying the driver's name is preferred, so the job asks for the driver's own
  // paper.
  for (const QPageSize& pageSize : QPrinterInfo::printerInfo(printer).supportedPageSizes()) {
    if (!driverName.isEmpty() && pageSize.key() == driverName) return pageSize;
  }
  // Without such a size, an exact size in millimetres named by the media: 20990 × 29700 hundredths
  // gives 209.9 × 297 mm.
  return QPageSize(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter,
                   QString::fromUtf8(size.media), QPageSize::ExactMatch);
}

}  // namespace ostrel

#pragma GCC diagnostic pop
