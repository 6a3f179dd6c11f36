/*
 * Fake printer service that answers from the printers and paper lists a test sets up with
 * AddPrinter, and logs each change of printer and each paper-list request.
 */
#include "support/fake_printer_service.h"

namespace ostrel::testing {

void FakePrinterService::SetCurrentPrinter(const QString& name) {
  madeCurrent << name;
  current = name;
}

std::vector<Paper> FakePrinterService::PaperList(const QString& name, const QString& port) {
  // Stored as "name|port" so that a test can check the port that was passed along with the name.
  paperListsAsked << name + u'|' + port;
  const auto found = papers.find(name);
  return found == papers.end() ? std::vector<Paper>{} : found->second;
}

void FakePrinterService::AddPrinter(const QString& name, std::vector<std::pair<int, int>> sizes) {
  printers << name;
  std::vector<Paper>& list = papers[name];
  for (const auto& [width, height] : sizes) {
    // Codes follow the order the papers were added: the second paper gets kFirstListedPaperCode +
    // 1 and the name "paper1".
    const auto code = static_cast<PaperCode>(kFirstListedPaperCode + list.size());
    list.push_back(Paper{code, width, height, QStringLiteral("paper%1").arg(list.size())});
  }
}

}  // namespace ostrel::testing
