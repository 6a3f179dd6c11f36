// ostrel-printers: the installed printers, and the papers of the one that the window chooses
// when it has none remembered, for the window's start-up. It runs beside the window while Qt
// starts, so that the window need not load libcups and its dependencies on the way to its first
// paint; it links libcups alone.
#include "cups/cups_destinations.h"
#include "printing/printer_list_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kUsage[] =
    "Usage: ostrel-printers\n"
    "Writes the installed printers and the papers of the default printer (else of the first one)\n"
    "to standard output, as NUL-ended fields, for the Ostrel window's start-up.\n";

void Field(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\0', stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "ostrel-printers: unexpected argument: %s\n%s", argv[1], kUsage);
    return 2;
  }

  cups_dest_t* destinations = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
  cups_dest_t* chosen = count > 0 ? &destinations[0] : nullptr;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& dest = destinations[i];
    if (dest.is_default) chosen = &destinations[i];
    Field(ostrel::kPrinterRecord);
    Field(ostrel::DestinationName(dest));
    Field(dest.is_default ? "1" : "0");
    Field(ostrel::DestinationPort(dest));
  }
  if (chosen) {
    Field(ostrel::kPapersRecord);
    Field(ostrel::DestinationName(*chosen));
    for (const ostrel::ListedMedia& listed : ostrel::ListDestinationMedia(*chosen)) {
      Field(ostrel::kPaperRecord);
      Field(std::to_string(listed.index));
      Field(std::to_string(listed.size.width));
      Field(std::to_string(listed.size.length));
      Field(listed.size.media);
    }
  }
  cupsFreeDests(count, destinations);

  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "ostrel-printers: cannot write the list: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
