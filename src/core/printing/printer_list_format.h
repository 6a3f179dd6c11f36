#pragma once

// The printer list that the helper program beside the programs writes for the window's start-up:
// fields, each ended by a NUL byte (no name or address holds one), in records that a keyword opens.
namespace ostrel {

inline constexpr char kPrinterListProgram[] = "ostrel-printers";

// Each installed printer, in the service's order: its name, "1" when it is the default printer
// or "0", and its device address.
inline constexpr char kPrinterRecord[] = "printer";
// The printer whose papers follow: the default printer, else the first one.
inline constexpr char kPapersRecord[] = "papers";
// One of its papers: its place in libcups' list, its width and its length in hundredths of a
// millimetre, and the printing service's name for it.
inline constexpr char kPaperRecord[] = "paper";

}  // namespace ostrel
