/*
 * Reads a CUPS destination's name, device URI and media sizes through the CUPS destination calls.
 */
#include "cups/cups_destinations.h"

namespace ostrel {

std::string DestinationName(const cups_dest_t& dest) {
  std::string name = dest.name;
  // An instance follows a slash: destination "Office" with instance "duplex" gives
  // "Office/duplex".
  if (dest.instance) name += '/' + std::string(dest.instance);
  return name;
}

std::string DestinationPort(const cups_dest_t& dest) {
  const char* uri = cupsGetOption("device-uri", dest.num_options, dest.options);
  // Without a device-uri option the port is an empty string.
  return uri ? uri : "";
}

std::vector<ListedMedia> ListDestinationMedia(cups_dest_t& dest) {
  std::vector<ListedMedia> media;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dest);
  if (!info) return media;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, &dest, info, 0);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    // Each size keeps the index it was listed under; a size that cannot be read is skipped, so the
    // indices may have gaps.
    if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, &dest, info, i, 0, &size)) media.push_back(ListedMedia{i, size});
  }
  cupsFreeDestInfo(info);
  return media;
}

}  // namespace ostrel
