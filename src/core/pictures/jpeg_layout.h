#pragma once

#include <QSize>

#include <optional>

class QIODevice;

namespace ostrel {

// What a JPEG file's markers say about the work of decoding it, found without decoding it: the
// size its frame claims, and its scans. A decoder goes over every block of the components a
// scan names, whether the scan carries data or not, and keeps the coefficients of the whole
// picture when there is more than one scan.
struct JpegLayout {
  QSize size;                   // the frame's; invalid before a frame or for a zero height
  int components = 0;
  int scans = 0;                // start-of-scan markers before the end marker or the file's end
  qint64 scanBlocks = 0;        // the blocks of every scan, added up
  qint64 coefficientBytes = 0;  // of all blocks, 128 bytes each: kept whole for more than one scan

  bool operator==(const JpegLayout&) const = default;
};

// Walks the markers of a JPEG file from the device's start, as a decoder meets them: segments by
// their lengths, a scan's coded data up to the next marker that is not a restart; up to the end
// marker or the end of the file. Nothing when the file does not start as a JPEG does.
std::optional<JpegLayout> ReadJpegLayout(QIODevice& file);

}  // namespace ostrel
