#include "pictures/jpeg_layout.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ostrel {
namespace {

// A device's bytes, read a chunk at a time.
class ByteReader {
 public:
  explicit ByteReader(QIODevice& device) : device_(device) {}

  // The next byte, or -1 at the end.
  int Next() {
    if (at_ == chunk_.size() && !Fill()) return -1;
    return static_cast<unsigned char>(chunk_[at_++]);
  }

  // The next `count` bytes; fewer at the end.
  QByteArray Take(qsizetype count) {
    QByteArray bytes;
    while (bytes.size() < count && (at_ < chunk_.size() || Fill())) {
      const qsizetype part = std::min(count - bytes.size(), chunk_.size() - at_);
      bytes.append(chunk_.constData() + at_, part);
      at_ += part;
    }
    return bytes;
  }

  // Moves on to the next byte FF, which is then read next; false at the end.
  bool SkipToFF() {
    for (;;) {
      const void* found = std::memchr(chunk_.constData() + at_, 0xFF, chunk_.size() - at_);
      if (found) {
        at_ = static_cast<const char*>(found) - chunk_.constData();
        return true;
      }
      if (!Fill()) return false;
    }
  }

 private:
  bool Fill() {
    chunk_ = device_.read(64 * 1024);
    at_ = 0;
    return !chunk_.isEmpty();
  }

  QIODevice& device_;
  QByteArray chunk_;
  qsizetype at_ = 0;
};

// The marker after the bytes FF (any number of them) at the reader's place; -1 at the end. A
// byte FF followed by 00 stands for itself and is passed over, and within a scan's coded data
// so are the restart markers.
int NextMarker(ByteReader& reader, bool inCodedData) {
  for (;;) {
    if (!reader.SkipToFF()) return -1;
    int marker = reader.Next();
    while (marker == 0xFF) marker = reader.Next();
    if (marker < 0) return -1;
    if (marker == 0x00 || (inCodedData && marker >= 0xD0 && marker <= 0xD7)) continue;
    return marker;
  }
}

bool IsFrameMarker(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, with no length and no segment: restarts, TEM and the start marker.
bool StandsAlone(int marker) { return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01; }

struct Component {
  int id;
  qint64 blocks;  // as the decoder keeps them: rounded up to whole units of its sampling
};

int Byte(const QByteArray& bytes, qsizetype index) {
  return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0;
}

qint64 DivideRoundingUp(qint64 value, qint64 by) { return (value + by - 1) / by; }

// The frame header's size and components, each component's blocks counted as the decoder
// counts them for its sampling factors.
std::vector<Component> ReadFrame(const QByteArray& frame, JpegLayout& layout) {
  const int height = Byte(frame, 1) << 8 | Byte(frame, 2);
  const int width = Byte(frame, 3) << 8 | Byte(frame, 4);
  const int count = Byte(frame, 5);
  layout.size = height > 0 && width > 0 ? QSize(width, height) : QSize();
  layout.components = count;
  const auto factor = [](int value) { return std::clamp(value, 1, 4); };
  int maxH = 1;
  int maxV = 1;
  for (int i = 0; i < count; ++i) {
    maxH = std::max(maxH, factor(Byte(frame, 7 + 3 * i) >> 4));
    maxV = std::max(maxV, factor(Byte(frame, 7 + 3 * i) & 15));
  }
  std::vector<Component> components;
  for (int i = 0; i < count; ++i) {
    const int h = factor(Byte(frame, 7 + 3 * i) >> 4);
    const int v = factor(Byte(frame, 7 + 3 * i) & 15);
    const qint64 across = DivideRoundingUp(DivideRoundingUp(qint64(width) * h, 8 * maxH), h) * h;
    const qint64 down = DivideRoundingUp(DivideRoundingUp(qint64(height) * v, 8 * maxV), v) * v;
    components.push_back({Byte(frame, 6 + 3 * i), across * down});
    layout.coefficientBytes += across * down * 128;
  }
  return components;
}

}  // namespace

std::optional<JpegLayout> ReadJpegLayout(QIODevice& file) {
  ByteReader reader(file);
  if (reader.Next() != 0xFF || reader.Next() != 0xD8) return std::nullopt;
  JpegLayout layout;
  std::vector<Component> components;
  bool framed = false;
  int marker = NextMarker(reader, false);
  while (marker >= 0 && marker != 0xD9) {
    if (StandsAlone(marker)) {
      marker = NextMarker(reader, false);
      continue;
    }
    const int high = reader.Next();
    const int low = reader.Next();
    const int length = high << 8 | low;
    if (high < 0 || low < 0 || length < 2) break;
    const QByteArray segment = reader.Take(length - 2);
    if (segment.size() < length - 2) break;
    if (IsFrameMarker(marker) && !framed) {
      components = ReadFrame(segment, layout);
      framed = true;
    }
    if (marker != 0xDA) {
      marker = NextMarker(reader, false);
      continue;
    }
    ++layout.scans;
    for (int i = 0; i < Byte(segment, 0); ++i) {
      const int id = Byte(segment, 1 + 2 * i);
      const auto named = std::find_if(components.begin(), components.end(), [id](const Component& c) { return c.id == id; });
      if (named != components.end()) layout.scanBlocks += named->blocks;
    }
    marker = NextMarker(reader, true);
  }
  return layout;
}

}  // namespace ostrel
