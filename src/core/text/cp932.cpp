#include "text/cp932.h"

#include <QList>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace ostrel {
namespace {

// One iconv conversion, opened once and reset before each use. The program has one thread
// for its work, but tests and tools may convert from several; the mutex keeps that safe.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts input; on a sequence it cannot convert it emits `replacement` and skips the
  // sequence, whose length `skip` tells from the input position.
  // `outputGuess` is the output size to start with; the output grows when that is too small.
  template <typename SkipFn>
  QByteArray Convert(QByteArrayView input, qsizetype outputGuess, QByteArrayView replacement, SkipFn skip) {
    std::lock_guard lock(mutex_);
    QByteArray out;
    if (cd_ == reinterpret_cast<iconv_t>(-1) || input.isEmpty()) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(outputGuess + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = static_cast<size_t>(input.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
      if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        const qsizetype used = outPtr - out.data();
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = static_cast<size_t>(out.size() - used);
        continue;
      }
      // EILSEQ or EINVAL: an input sequence that cannot be converted or is cut short.
      const size_t skipped = std::min(inLeft, skip(QByteArrayView(in, static_cast<qsizetype>(inLeft))));
      in += skipped;
      inLeft -= skipped;
      if (outLeft < static_cast<size_t>(replacement.size())) {
        const qsizetype used = outPtr - out.data();
        out.resize(out.size() * 2 + replacement.size());
        outPtr = out.data() + used;
        outLeft = static_cast<size_t>(out.size() - used);
      }
      std::memcpy(outPtr, replacement.data(), static_cast<size_t>(replacement.size()));
      outPtr += replacement.size();
      outLeft -= static_cast<size_t>(replacement.size());
    }
    out.resize(outPtr - out.data());
    return out;
  }

  // Whether the whole input converts; the output is made and thrown away a piece at a time.
  bool Accepts(QByteArrayView input) {
    std::lock_guard lock(mutex_);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::array<char, 4096> piece;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = static_cast<size_t>(input.size());
    while (inLeft > 0) {
      char* out = piece.data();
      size_t outLeft = piece.size();
      if (iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) return true;
      if (errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

Converter& FromCp932() {
  static Converter fromCp932("UTF-8", "CP932");
  return fromCp932;
}

}  // namespace

// The text goes in as UCS-4 (wchar_t is UCS-4 in glibc), which iconv turns into code page 932
// in one step. From UTF-8 it would take two steps, and every character that code page 932
// cannot hold would make iconv convert a whole block again.
static_assert(sizeof(wchar_t) == 4);

QByteArray EncodeCp932(QStringView text) {
  static Converter toCp932("CP932", "WCHAR_T");
  const QList<uint> ucs4 = text.toUcs4();  // a lone surrogate comes as U+FFFD, which becomes "?"
  const QByteArrayView input(reinterpret_cast<const char*>(ucs4.constData()), ucs4.size() * qsizetype(sizeof(uint)));
  return toCp932.Convert(input, ucs4.size() * 2, "?", [](QByteArrayView) -> size_t { return sizeof(uint); });
}

QString DecodeCp932(QByteArrayView bytes) {
  // At most three UTF-8 bytes for every byte, a replacement character included.
  return QString::fromUtf8(
      FromCp932().Convert(bytes, bytes.size() * 3, "\xEF\xBF\xBD", [](QByteArrayView) -> size_t { return 1; }));
}

bool IsCp932(QByteArrayView bytes) { return FromCp932().Accepts(bytes); }

}  // namespace ostrel
