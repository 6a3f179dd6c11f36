#include "pictures/jpeg_layout.h"

#include "core/pictures/jpeg_builder.h"
#include "core/pictures/picture_test_helpers.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

std::optional<JpegLayout> LayoutOf(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadJpegLayout(buffer);
}

QByteArray Encoded(const QImage& picture, bool progressive) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(picture));
  return bytes;
}

JpegLayout Layout(QSize size, int components, int scans, qint64 scanBlocks, qint64 blocks) {
  return {size, components, scans, scanBlocks, blocks * 128};
}

// Qt's encoder samples colour at half the resolution both ways: a 33 x 17 picture is 6 x 4
// blocks of brightness (whole units of 2 x 2) and 3 x 2 of each colour, 36 blocks.
TEST(JpegLayout, CountsScansAndTheBlocksTheyGoOver) {
  const QImage picture = PatternPicture(33, 17);
  const QByteArray grey = JpegHead(QSize(5790, 5790), true);
  const QByteArray scan = JpegScan(0, 0, 0, 0);
  const QByteArray data("\x12\xFF\x00\x34\xFF\xD3\x56", 7);  // a stuffed FF and a restart are data
  const QByteArray end("\xFF\xD9", 2);
  const struct {
    const char* name;
    QByteArray bytes;
    JpegLayout layout;
  } cases[] = {
      {"baseline: one scan of all components", Encoded(picture, false), Layout({33, 17}, 3, 1, 36, 36)},
      // DC of all components twice; brightness in four scans of its own, each colour in two.
      {"progressive", Encoded(picture, true), Layout({33, 17}, 3, 10, 2 * 36 + 4 * 24 + 4 * 6, 36)},
      {"5000 empty scans, no end marker", EmptyScansJpeg(QSize(5790, 5790), 5000),
       Layout({5790, 5790}, 1, 5000, 5000LL * 724 * 724, 724 * 724)},
      {"coded data with FF 00 and a restart", grey + scan + data + scan + data + end,
       Layout({5790, 5790}, 1, 2, 2 * 724 * 724, 724 * 724)},
      {"a start-of-scan inside a segment, fill bytes, markers after the end",
       grey + JpegSegment(0xE1, QByteArray("\xFF\xDA\xFF\xDA", 4)) + QByteArray("\xFF\xFF") + scan + end + scan,
       Layout({5790, 5790}, 1, 1, 724 * 724, 724 * 724)},
      {"cut inside a segment", grey + scan.left(5), Layout({5790, 5790}, 1, 0, 0, 724 * 724)},
      // A decoder takes the first frame; a small one later in the file must not hide its size.
      {"a second, small frame after the first scan", grey + scan + data + JpegHead(QSize(8, 8), true).mid(2) + scan + end,
       Layout({5790, 5790}, 1, 2, 2 * 724 * 724, 724 * 724)},
      {"no frame before its scans", JpegHead(QSize(8, 8), false).left(2) + scan + end, Layout({}, 0, 1, 0, 0)},
      {"a frame of no height", JpegHead(QSize(8, 0), false) + scan + end, Layout({}, 1, 1, 0, 0)},
  };
  for (const auto& c : cases) {
    const auto layout = LayoutOf(c.bytes);
    ASSERT_TRUE(layout) << c.name;
    EXPECT_EQ(*layout, c.layout) << c.name << ": " << layout->scans << " scans, " << layout->scanBlocks << " blocks";
  }
}

TEST(JpegLayout, FilesThatDoNotStartAsAJpegHaveNone) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\xFF"), QByteArray("BM\xFF\xD8"), QByteArray("\xFF\xD9\xFF\xD8")}) {
    EXPECT_FALSE(LayoutOf(bytes)) << bytes.toHex().constData();
  }
}

}  // namespace
}  // namespace ostrel::testing
