#pragma once

#include <QImage>

namespace ostrel {

inline constexpr int kBuiltinHeaderPictureCount = 5;
inline constexpr int kBuiltinHeaderWidth = 1200;
inline constexpr int kBuiltinHeaderHeight = 123;

// The five header pictures the program comes with, 1200 x 123 pixels each, in the order a new
// library stores them (001.bmp to 005.bmp): red with yellow, white with red, red with yellow,
// blue with yellow, yellow with red.
QImage BuiltinHeaderPicture(int index);

}  // namespace ostrel
