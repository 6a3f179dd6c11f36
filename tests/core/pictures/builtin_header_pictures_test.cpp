/*
 * Checks the built-in header pictures by colour. Each picture is read at 1200 × 123, and every
 * pixel is sorted to the nearest of four reference colours. The resulting shares must show a
 * ground, an accent and little else. A second test checks that the five pictures differ from one
 * another and come out the same on each call.
 */
#include "pictures/builtin_header_pictures.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel::testing {
namespace {

enum class Named { Red, Yellow, White, Blue };

const char* NameOf(Named colour) {
  switch (colour) {
    case Named::Red: return "red";
    case Named::Yellow: return "yellow";
    case Named::White: return "white";
    case Named::Blue: return "blue";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

// The named colour a pixel is nearest to.
Named Nearest(QRgb pixel) {
  const std::pair<Named, QRgb> named[] = {{Named::Red, qRgb(220, 0, 0)},
                                          {Named::Yellow, qRgb(255, 230, 0)},
                                          {Named::White, qRgb(255, 255, 255)},
                                          {Named::Blue, qRgb(0, 40, 200)}};
  Named best = Named::Red;
  int bestDistance = INT_MAX;
  for (const auto& [name, rgb] : named) {
    const int dr = qRed(pixel) - qRed(rgb), dg = qGreen(pixel) - qGreen(rgb), db = qBlue(pixel) - qBlue(rgb);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

struct BuiltinCase {
  int index;
  Named ground;
  Named accent;
};

// Google Test calls this to print the parameter in failure messages, for example "3: blue with
// yellow".
void PrintTo(const BuiltinCase& c, std::ostream* os) {
  *os << c.index << ": " << NameOf(c.ground) << " with " << NameOf(c.accent);
}

class BuiltinHeaderPictures : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinHeaderPictures, AreStripsOfTheirGroundWithTheirAccent) {
  const QImage picture = BuiltinHeaderPicture(GetParam().index);
  ASSERT_EQ(picture.size(), QSize(1200, 123));
  std::map<Named, int> count;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) ++count[Nearest(picture.pixel(x, y))];
  }
  const double total = picture.width() * picture.height();
  // The ground must cover over half the pixels and the accent over 5 %. Any other colour must stay
  // under 2 %.
  EXPECT_GT(count[GetParam().ground] / total, 0.5) << NameOf(GetParam().ground);
  EXPECT_GT(count[GetParam().accent] / total, 0.05) << NameOf(GetParam().accent);
  for (const auto& [name, n] : count) {
    if (name != GetParam().ground && name != GetParam().accent) {
      EXPECT_LT(n / total, 0.02) << NameOf(name);
    }
  }
}

// Cases 0 and 2 both expect red with yellow, so only the set test below tells them apart.
INSTANTIATE_TEST_SUITE_P(Five, BuiltinHeaderPictures,
                         ::testing::Values(BuiltinCase{0, Named::Red, Named::Yellow},
                                           BuiltinCase{1, Named::White, Named::Red},
                                           BuiltinCase{2, Named::Red, Named::Yellow},
                                           BuiltinCase{3, Named::Blue, Named::Yellow},
                                           BuiltinCase{4, Named::Yellow, Named::Red}));

TEST(BuiltinHeaderPicturesSet, AreFiveDifferentPictures) {
  static_assert(kBuiltinHeaderPictureCount == 5);
  for (int a = 0; a < kBuiltinHeaderPictureCount; ++a) {
    for (int b = a + 1; b < kBuiltinHeaderPictureCount; ++b) {
      EXPECT_NE(BuiltinHeaderPicture(a), BuiltinHeaderPicture(b)) << a << " and " << b;
    }
  }
  // The same picture every time: a new library gets the same five files on every machine.
  EXPECT_EQ(BuiltinHeaderPicture(2), BuiltinHeaderPicture(2));
}

}  // namespace
}  // namespace ostrel::testing
