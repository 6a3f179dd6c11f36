#pragma once

#include <cups/cups.h>

#include <string>
#include <vector>

// What libcups says of the installed printers, in plain C++: the printer-list helper program
// shares it with the printing module and needs no Qt.
namespace ostrel {

// A printer's device name as the system lists it: the queue, and its instance after a "/".
std::string DestinationName(const cups_dest_t& dest);

// The printer's device address ("device-uri"); empty when CUPS gives none.
std::string DestinationPort(const cups_dest_t& dest);

// A paper libcups lists for a printer, with its place in that list.
struct ListedMedia {
  int index;
  cups_size_t size;
};

// The papers libcups lists for the printer, in its order, lengths in hundredths of a millimetre;
// empty when the printer's information cannot be read.
std::vector<ListedMedia> ListDestinationMedia(cups_dest_t& dest);

}  // namespace ostrel
