#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace ostrel {

// A colour with red in the lowest byte, then green, then blue (0 black, 255 red,
// 16777215 white).
using ColourValue = std::uint32_t;
inline constexpr ColourValue kBlack = 0;
inline constexpr ColourValue kWhite = 16777215;

// The header picture name that stands for no picture, in memory and in every file.
inline const QString kNothing = QStringLiteral("**Nothing**");

// The font every field starts with: the main window's own font.
inline const QString kWindowFontName = QStringLiteral("ＭＳ Ｐゴシック");

// The six field rows of a tag, numbered as they are stored.
enum class FieldKind : int { TopLine = 1, ProductName, DetailLine1, DetailLine2, BottomLine, Price };
inline constexpr std::array<FieldKind, 6> kAllFieldKinds = {FieldKind::TopLine,     FieldKind::ProductName,
                                                            FieldKind::DetailLine1, FieldKind::DetailLine2,
                                                            FieldKind::BottomLine,  FieldKind::Price};
inline constexpr int FieldIndex(FieldKind kind) { return static_cast<int>(kind) - 1; }

inline constexpr int kTagCount = 10;

// Geometry of a tag in millimetres, from the top-left corner of its drawing area.
inline constexpr double kTagWidthMm = 91.0;
inline constexpr double kTagHeightMm = 55.0;
inline constexpr double kHeaderStripWidthMm = 90.75;
inline constexpr double kHeaderStripHeightMm = 9.26;
inline constexpr double kTopLineLeftMm = 6.35;
// The tag's width inside its thin border, across which the texts are centred; the header
// strip spans it.
inline constexpr double kTagInnerWidthMm = kHeaderStripWidthMm;

struct FieldDesign {
  double defaultSize;  // points
  double top;          // mm, fixed
  double designLeft;   // mm, where the field starts before any centring
};
inline constexpr std::array<FieldDesign, 6> kFieldDesigns = {{
    {14, 12.70, 6.35},
    {20, 19.05, 6.35},
    {11, 27.52, 6.35},
    {11, 33.87, 6.35},
    {11, 42.33, 8.47},
    {20, 42.33, 71.97},
}};
inline constexpr const FieldDesign& DesignOf(FieldKind kind) { return kFieldDesigns[FieldIndex(kind)]; }

// Tag i lies in column i mod 2 and row i div 2.
inline constexpr int TagColumn(int tag) { return tag % 2; }
inline constexpr int TagRow(int tag) { return tag / 2; }

struct FieldStyle {
  QString fontName;
  double size = 0;  // points, at most four decimal places
  bool bold = false;
  bool italic = false;
  bool underline = false;
  ColourValue foreColor = kBlack;

  bool operator==(const FieldStyle&) const = default;
};

struct Tag {
  std::array<QString, 6> texts;
  // Left edge of each field inside the tag in millimetres; fields 2 to 6 follow their texts.
  std::array<double, 6> lefts = {6.35, 6.35, 6.35, 6.35, 8.47, 71.97};

  QString& text(FieldKind kind) { return texts[FieldIndex(kind)]; }
  const QString& text(FieldKind kind) const { return texts[FieldIndex(kind)]; }
  double& left(FieldKind kind) { return lefts[FieldIndex(kind)]; }
  double left(FieldKind kind) const { return lefts[FieldIndex(kind)]; }
};

// The one document: ten tags, one style per field row, one header picture, one background.
struct TagSheet {
  std::array<Tag, kTagCount> tags;
  std::array<FieldStyle, 6> styles;
  QString headerPictureName = kNothing;
  QImage headerPicture;  // null exactly when headerPictureName is "**Nothing**"
  ColourValue backgroundColor = kWhite;
  int currentTag = 0;
  FieldKind currentField = FieldKind::TopLine;

  FieldStyle& style(FieldKind kind) { return styles[FieldIndex(kind)]; }
  const FieldStyle& style(FieldKind kind) const { return styles[FieldIndex(kind)]; }

  // Sets the header picture's name and picture together.
  void SetHeaderPicture(const QString& name, const QImage& picture);
};

// The largest field size; a larger one is brought down to it.
inline constexpr double kMaxFontSize = 2000;

// Field sizes keep at most four decimal places and are at most kMaxFontSize points: a size is
// brought to that when it is set, and when it is written, so that every saved file opens again.
double FieldSize(double points);

// Byte 5C of code page 932 is the yen sign: a field's text holds it as U+005C, read from a tag
// file or typed as a backslash, and a price tag never means a backslash. A field shows its text
// with every U+005C as U+00A5 (¥), whatever the font, wherever it is shown: in the tag, in the
// editor, in the width it is centred by, on paper and in a PDF's text. Code page 932 stores
// U+00A5 as 5C again, so the file keeps its bytes.
QString ShownFieldText(QString text);

// The default style of a field row in a new sheet.
FieldStyle DefaultStyle(FieldKind kind);

class SheetEditing;

// The new-sheet reset: empties every text, gives every row its default style, turns every tag
// white and selects field 1 of tag 0. The header picture and everything outside the sheet stay.
void ResetSheet(TagSheet& sheet, SheetEditing& editing);

}  // namespace ostrel
