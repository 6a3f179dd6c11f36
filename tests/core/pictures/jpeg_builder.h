#pragma once

#include <QByteArray>
#include <QSize>

namespace ostrel::testing {

// JPEG files put together marker by marker, for the pictures no encoder writes: a frame that
// claims any size, scans that carry no data, no end marker.

// One marker segment: FF, the marker, the payload's length (itself included) and the payload.
inline QByteArray JpegSegment(unsigned char marker, const QByteArray& payload) {
  QByteArray segment;
  segment.append(char(0xFF)).append(char(marker));
  const int length = int(payload.size()) + 2;
  segment.append(char(length >> 8)).append(char(length & 0xFF));
  return segment + payload;
}

// Huffman tables, DC and AC, each coding only symbol 0, as the bit 0.
inline QByteArray SymbolZeroTables() {
  QByteArray tables;
  for (const char tableClass : {char(0x00), char(0x10)}) {
    tables.append(tableClass).append(char(1)).append(15, 0).append(char(0));
  }
  return tables;
}

// The start of a grey JPEG of `size` (a frame of one component, one quantisation table of ones
// and the Huffman tables given), up to its first scan.
inline QByteArray JpegHead(QSize size, bool progressive, const QByteArray& huffmanTables = SymbolZeroTables()) {
  QByteArray quantisation(1, 0);
  quantisation.append(64, 1);
  QByteArray frame(1, 8);
  frame.append(char(size.height() >> 8)).append(char(size.height() & 0xFF));
  frame.append(char(size.width() >> 8)).append(char(size.width() & 0xFF));
  frame.append(QByteArray("\x01\x01\x11\x00", 4));
  return QByteArray("\xFF\xD8", 2) + JpegSegment(0xDB, quantisation) + JpegSegment(progressive ? 0xC2 : 0xC0, frame) +
         JpegSegment(0xC4, huffmanTables);
}

// A scan header of the one component: spectral band Ss..Se, successive approximation Ah, Al.
inline QByteArray JpegScan(int ss, int se, int ah, int al) {
  const char payload[] = {1, 1, 0x00, char(ss), char(se), char((ah << 4) | al)};
  return JpegSegment(0xDA, QByteArray(payload, sizeof payload));
}

// A grey JPEG of `size` in a few bytes: its one scan carries no data, so a decoder makes every
// block mid grey.
inline QByteArray BlankJpeg(QSize size) {
  return JpegHead(size, false) + JpegScan(0, 63, 0, 0) + QByteArray("\xFF\xD9", 2);
}

// A progressive grey JPEG claiming `size` whose `scans` scans carry no data, and no end marker:
// a decoder goes over every block of the picture once per scan.
inline QByteArray EmptyScansJpeg(QSize size, int scans) {
  QByteArray bytes = JpegHead(size, true);
  bytes += JpegScan(0, 0, 0, 0);
  for (int i = 1; i < scans; ++i) bytes += JpegScan(1, 63, 0, 0);
  return bytes;
}

// The JPEG with an Exif orientation tag after its start marker (1 upright, 6 turned a quarter
// clockwise to stand upright, and so on).
inline QByteArray WithOrientation(const QByteArray& jpeg, int orientation) {
  const char exif[] = {'E', 'x', 'i', 'f', 0, 0,
                       'M', 'M', 0, 0x2A, 0, 0, 0, 8,               // big-endian, first directory at 8
                       0, 1,                                         // one entry:
                       0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, char(orientation), 0, 0,  // orientation, a short
                       0, 0, 0, 0};                                  // no next directory
  return jpeg.left(2) + JpegSegment(0xE1, QByteArray(exif, sizeof exif)) + jpeg.mid(2);
}

// Entropy-coded data written bit by bit, a byte FF followed by a stuffed 00, the last byte
// padded with ones.
class JpegBits {
 public:
  void Put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = (byte_ << 1) | ((value >> i) & 1);
      if (++filled_ == 8) Flush();
    }
  }
  QByteArray Take() {
    while (filled_ != 0) Put(1, 1);
    return std::move(bytes_);
  }

 private:
  void Flush() {
    bytes_.append(char(byte_));
    if (byte_ == 0xFF) bytes_.append(char(0));
    byte_ = 0;
    filled_ = 0;
  }
  QByteArray bytes_;
  unsigned byte_ = 0;
  int filled_ = 0;
};

}  // namespace ostrel::testing
