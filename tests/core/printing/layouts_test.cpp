/*
 * Checks the print layouts by the calls they make on a RecordingPrintSurface, read back either as
 * text lines or as recorded calls. Most tests start from SheetWithPicture, fill a few fields of
 * one tag and compare positions, font sizes and call order with numbers worked out by hand. The
 * POP tests take their widths from TableTextMeasure. The card tests set the surface to a 55 by 91
 * mm paper. The last test checks how ReadMargins reads the two margin boxes and writes them back.
 */
#include "printing/print_layouts.h"
#include "services/text_measure.h"
#include "support/recording_print_surface.h"

#include <QHash>

#include <algorithm>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::PrintCall;
using testing::RecordingPrintSurface;

// Every field gets its default style and the header strip is a 120 by 12 picture, which the
// recorded DrawPicture calls show as "120x12".
TagSheet SheetWithPicture() {
  TagSheet sheet;
  for (FieldKind kind : kAllFieldKinds) sheet.style(kind) = DefaultStyle(kind);
  QImage picture(120, 12, QImage::Format_RGB32);
  picture.fill(Qt::red);
  sheet.SetHeaderPicture(QStringLiteral("001.bmp"), picture);
  return sheet;
}

// The calls that place and draw one text: MoveTo then DrawText.
std::vector<std::pair<QPointF, QString>> TextsDrawn(const RecordingPrintSurface& surface) {
  std::vector<std::pair<QPointF, QString>> texts;
  // Holds the last MoveTo point, so each DrawText is paired with the place set before it; a
  // DrawText with no MoveTo before it would pair with (0, 0).
  QPointF at;
  for (const PrintCall& call : surface.calls) {
    if (call.operation == u"MoveTo") at = QPointF(call.numbers[0], call.numbers[1]);
    // Empty texts are skipped, so only fields with text are counted.
    if (call.operation == u"DrawText" && !call.text.isEmpty()) texts.emplace_back(at, call.text);
  }
  return texts;
}

// Tag 3 lies in the right column, second row, and the margins are (5, 3). The name's x of 116.3 is
// 5 + 91 (the column's left edge) + 20.3. The strip's corner (96, 58.1) is the tag's corner (91,
// 55.1) moved by the margins.
TEST(SheetLayoutTest, WorkedExamplePlacesTagThreeAndTheBackgroundBox) {
  TagSheet sheet = SheetWithPicture();
  sheet.tags[3].text(FieldKind::ProductName) = QStringLiteral("りんご");
  sheet.tags[3].left(FieldKind::ProductName) = 20.3;
  RecordingPrintSurface surface;
  // The options are the margins, whether to draw frames, and the background colour; 0x00FFFF is
  // recorded as 65535 in FillBox.
  ASSERT_TRUE(PrintSheet(sheet, PrintOptions{{5, 3}, false, 0x00FFFF}, surface));

  const QStringList lines = surface.Lines();
  ASSERT_GE(lines.size(), 5);
  // Paper, orientation and units come first, then the single background box, before any tag is
  // drawn.
  EXPECT_EQ(lines.mid(0, 4), (QStringList{"SetPaper(9)", "SetOrientation(1)", "SetUnitsMillimetres()",
                                          "FillBox(3, 1, 189.1, 280.1, 65535)"}));
  EXPECT_EQ(lines.last(), QStringLiteral("EndDocument()"));
  const auto texts = TextsDrawn(surface);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].first.x(), 116.3, 1e-9);
  EXPECT_NEAR(texts[0].first.y(), 77.15, 1e-9);
  // Only tag 3 has a text, so only it gets its header strip, at its corner.
  const auto pictures = surface.CallsNamed(QStringLiteral("DrawPicture"));
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].ToString(), QStringLiteral("DrawPicture(96, 58.1, 90.75, 9.26, \"120x12\")"));
}

// Ten tags of six fields each make sixty, and every field is drawn even when its text is empty.
TEST(SheetLayoutTest, EveryFieldIsDrawnInItsStyleWithTransparentText) {
  TagSheet sheet = SheetWithPicture();
  FieldStyle& name = sheet.style(FieldKind::ProductName);
  name.size = 20;
  name.bold = true;
  name.foreColor = 255;
  sheet.tags[7].text(FieldKind::ProductName) = QStringLiteral("特売");
  RecordingPrintSurface surface;
  PrintSheet(sheet, PrintOptions{}, surface);

  // Sixty fields, each: font, colour, place, transparent, text.
  EXPECT_EQ(surface.CallsNamed(QStringLiteral("DrawText")).size(), 60u);
  EXPECT_EQ(surface.CallsNamed(QStringLiteral("SetTransparentText")).size(), 60u);
  const QStringList lines = surface.Lines();
  // The four calls before each DrawText are SetFont, SetTextColour, MoveTo and SetTransparentText,
  // so the font is found four lines up; the 1 in SetFont is the bold flag.
  const qsizetype drawn = lines.indexOf(QStringLiteral("DrawText(\"特売\")"));
  ASSERT_GE(drawn, 4);
  EXPECT_EQ(lines.mid(drawn - 4, 2), (QStringList{"SetFont(20, 1, 0, 0, \"ＭＳ Ｐゴシック\")", "SetTextColour(255)"}));
}

// With frames asked for, each of the ten tags gets one DrawLine and three LineTo calls. With no
// text anywhere, no strip is drawn.
TEST(SheetLayoutTest, EmptySheetPrintsTheBoxAndFramesButNoStrips) {
  TagSheet sheet = SheetWithPicture();
  RecordingPrintSurface surface;
  PrintSheet(sheet, PrintOptions{{0, 0}, true, kWhite}, surface);
  EXPECT_TRUE(surface.CallsNamed(QStringLiteral("DrawPicture")).empty());
  EXPECT_EQ(surface.CallsNamed(QStringLiteral("FillBox")).size(), 1u);
  EXPECT_EQ(surface.CallsNamed(QStringLiteral("DrawLine")).size(), 10u);
  EXPECT_EQ(surface.CallsNamed(QStringLiteral("LineTo")).size(), 30u);
  // Tag 5 (right, third row): its frame runs round its corner at (91, 110.1).
  const QStringList lines = surface.Lines();
  // Without margins the frame of tag 5 is 91 mm wide (91 to 182) and 55 mm high (110.1 to 165.1).
  const qsizetype frame = lines.indexOf(QStringLiteral("DrawLine(91, 110.1, 182, 110.1, 0)"));
  ASSERT_GE(frame, 0);
  EXPECT_EQ(lines.mid(frame + 1, 3),
            (QStringList{"LineTo(182, 165.1, 0)", "LineTo(91, 165.1, 0)", "LineTo(91, 110.1, 0)"}));
}

TEST(SheetLayoutTest, NoHeaderPictureNameMeansNoStrip) {
  // A default TagSheet has no header picture set, so even a tag with a price gets no strip.
  TagSheet sheet;
  sheet.tags[0].text(FieldKind::Price) = QStringLiteral("100");
  RecordingPrintSurface surface;
  PrintSheet(sheet, PrintOptions{}, surface);
  EXPECT_TRUE(surface.CallsNamed(QStringLiteral("DrawPicture")).empty());
  EXPECT_EQ(TextsDrawn(surface).size(), 1u);
}

// Widths chosen per text, as the worked examples give them.
class TableTextMeasure : public TextMeasure {
 public:
  // A text missing from the table measures 0 mm wide; the height is half the point size.
  QSizeF TextSizeMm(const QString& text, const FieldStyle& style) const override {
    return QSizeF(widths.value(text, 0), style.size / 2);
  }
  QHash<QString, double> widths;
};

class PopLayoutTest : public ::testing::Test {
 protected:
  // The worked example: a 20-point product name, a bottom line 10 mm wide and a 20-point price
  // 15 mm wide, in a tag whose inner width is 90 mm.
  PopLayoutTest() : sheet(SheetWithPicture()) {
    Tag& tag = sheet.tags[7];
    tag.text(FieldKind::TopLine) = QStringLiteral("本日限り");
    tag.text(FieldKind::ProductName) = QStringLiteral("りんご");
    tag.left(FieldKind::ProductName) = 30;
    tag.text(FieldKind::BottomLine) = QStringLiteral("税込");
    tag.text(FieldKind::Price) = QStringLiteral("1,980");
    measure.widths = {{QStringLiteral("税込"), 10}, {QStringLiteral("1,980"), 15}};
    // The surface's widths as the measure's: "1,980" in 20 points is 15 mm.
    surface.emShare = 15.0 / (5 * 20 * 25.4 / 72);
  }

  std::vector<PrintCall> Print(PrintKind kind, double innerWidth = 90.0) {
    // Clearing first makes each Print call record only its own calls, so two calls in one test can
    // be compared.
    surface.calls.clear();
    EXPECT_TRUE(PrintPop(sheet, 7, kind, measure, surface, innerWidth));
    lines = surface.Lines();
    return surface.calls;
  }

  TagSheet sheet;
  TableTextMeasure measure;
  RecordingPrintSurface surface;
  QStringList lines;
};

// The x positions scale by 2.3 and the y positions by 2.6 on A5 or 5.5 on A4. Field 1 at (6.35,
// 12.7) mm gives (14.605, 33.02) on A5. The price x is 2.3 × (16.35 + (45 − 16.35) / 2) = 70.5525,
// where 16.35 is 6.35 plus the bottom line's 10 mm.
TEST_F(PopLayoutTest, WorkedExample) {
  struct Case {
    PrintKind kind;
    const char* field1;
    const char* field2;
    const char* bottom;
    const char* price;
  };
  for (const Case& c : {Case{PrintKind::PopA5, "MoveTo(14.605, 33.02)", "MoveTo(69, 49.53)", "MoveTo(14.605, 110.058)",
                             "MoveTo(70.5525, 110.058)"},
                        Case{PrintKind::PopA4, "MoveTo(14.605, 69.85)", "MoveTo(69, 104.775)",
                             "MoveTo(14.605, 232.815)", "MoveTo(70.5525, 232.815)"}}) {
    Print(c.kind);
    for (const char* expected : {c.field1, c.field2, c.bottom, c.price}) {
      EXPECT_TRUE(lines.contains(QLatin1String(expected))) << expected << "\n" << lines.join(u'\n').toStdString();
    }
    // The 20-point name prints at 2.3 × 20 = 46 points.
    EXPECT_TRUE(lines.contains(QStringLiteral("SetFont(46, 0, 0, 0, \"ＭＳ Ｐゴシック\")")));
    const qsizetype price = lines.indexOf(QLatin1String(c.price));
    ASSERT_GE(price, 2);
    // A POP draws no SetTransparentText, so the price's font is two lines above its MoveTo. Its
    // size is 2.3 × 20 × 45 / 15 = 138, where 45 is half the inner width and 15 is the price's
    // width.
    EXPECT_EQ(lines[price - 2], QStringLiteral("SetFont(138, 0, 0, 0, \"ＭＳ Ｐゴシック\")"));
    EXPECT_EQ(lines[price + 1], QStringLiteral("DrawText(\"1,980\")"));
  }
}

TEST_F(PopLayoutTest, A5AndA4DifferOnlyInHeight) {
  const auto a5 = Print(PrintKind::PopA5);
  const auto a4 = Print(PrintKind::PopA4);
  // Both kinds make the same number of calls. Every call except MoveTo is identical, and MoveTo
  // keeps its x while its y scales by 5.5 / 2.6.
  ASSERT_EQ(a5.size(), a4.size());
  for (size_t i = 0; i < a5.size(); ++i) {
    if (a5[i].operation == u"MoveTo") {
      EXPECT_DOUBLE_EQ(a5[i].numbers[0], a4[i].numbers[0]);
      EXPECT_NEAR(a4[i].numbers[1] / a5[i].numbers[1], 5.5 / 2.6, 1e-12);
    } else {
      EXPECT_EQ(a5[i], a4[i]);
    }
  }
}

TEST_F(PopLayoutTest, HeaderStripSpansThePageAndNoTransparentText) {
  Print(PrintKind::PopA5);
  // The strip is stretched to the 210 mm page width, and its 9.26 mm height grows by the same 210
  // / 90.75.
  EXPECT_TRUE(lines.contains(QStringLiteral("DrawPicture(0, 0, 210, %1, \"120x12\")")
                                 .arg(QString::number(9.26 * 210 / 90.75, 'g', 10))));
  EXPECT_FALSE(lines.contains(QStringLiteral("SetTransparentText()")));
  EXPECT_EQ(lines.mid(0, 3), (QStringList{"SetPaper(9)", "SetOrientation(1)", "SetUnitsMillimetres()"}));
  EXPECT_EQ(lines.last(), QStringLiteral("EndDocument()"));
}

TEST_F(PopLayoutTest, WithoutBottomLineThePriceCentresFromFieldOne) {
  sheet.tags[7].text(FieldKind::BottomLine).clear();
  Print(PrintKind::PopA5);
  // Without the bottom line, a falls back to 6.35, so x = 2.3 × 25.675 = 59.0525; the y does not
  // change.
  EXPECT_TRUE(lines.contains(
      QStringLiteral("MoveTo(%1, 110.058)").arg(QString::number(2.3 * (6.35 + (45 - 6.35) / 2), 'g', 10))));
}

TEST_F(PopLayoutTest, PriceAsWideAsTheTagPrintsAt115Percent) {
  measure.widths[QStringLiteral("1,980")] = 90;
  Print(PrintKind::PopA5);
  // The price is sized as 2.3 × 20 × 45 / 90 = 23 points, which is 115 % of its own 20 points.
  EXPECT_TRUE(lines.contains(QStringLiteral("SetFont(23, 0, 0, 0, \"ＭＳ Ｐゴシック\")")));
}

TEST_F(PopLayoutTest, EmptyPriceAndNoPictureDrawNothingForThem) {
  sheet.tags[7].text(FieldKind::Price).clear();
  // Passing kNothing with a null picture removes the header strip.
  sheet.SetHeaderPicture(kNothing, QImage());
  Print(PrintKind::PopA4);
  EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("DrawPicture")));
  // Only the price's DrawText is left out, leaving five of the six fields, and field 1 keeps its
  // A4 place.
  EXPECT_EQ(lines.filter(QStringLiteral("DrawText")).size(), 5);
  EXPECT_TRUE(lines.contains(QStringLiteral("MoveTo(14.605, 69.85)")));
}

// The print buttons leave the inner width to the layout: the 90.75 mm the texts are centred in.
// With a = 6.35 + 10 and half the width 45.375, the price prints in 2.3 x 20 x 45.375 / 15 points
// from x = 2.3 x (a + (45.375 - a) / 2).
TEST_F(PopLayoutTest, ThePrintButtonsPathSizesThePriceByTheTagsOwnInnerWidth) {
  // The arguments are tag 7, paper 0, default options and the table measure; the inner width is
  // left to PrintLayout.
  ASSERT_TRUE(PrintLayout(PrintKind::PopA5, sheet, 7, 0, PrintOptions{}, measure, surface));
  lines = surface.Lines();
  const qsizetype price = lines.indexOf(QStringLiteral("DrawText(\"1,980\")"));
  // On a POP the three calls before the price's DrawText are SetFont, SetTextColour and MoveTo.
  ASSERT_GE(price, 3);
  EXPECT_EQ(lines.mid(price - 3, 3), (QStringList{"SetFont(139.15, 0, 0, 0, \"ＭＳ Ｐゴシック\")", "SetTextColour(0)",
                                                  "MoveTo(70.98375, 110.058)"}));
}

class CardLayoutTest : public ::testing::Test {
 protected:
  QStringList Print(Margins margins, bool frames) {
    // The card paper is 55 by 91 mm, and the options ask for a red background (0xFF0000, recorded
    // as 16711680).
    RecordingPrintSurface surface;
    surface.portraitWidth = 55;
    surface.portraitHeight = 91;
    EXPECT_TRUE(PrintCard(sheet, 2, 257, PrintOptions{margins, frames, 0xFF0000}, surface));
    return surface.Lines();
  }
  TagSheet sheet = SheetWithPicture();
};

TEST_F(CardLayoutTest, WorkedExamples) {
  sheet.tags[2].text(FieldKind::TopLine) = QStringLiteral("本日");
  struct Case {
    Margins margins;
    QStringList expected;
  };
  // The card is drawn at 0.9 scale: the frame is 0.9 × 91 = 81.9 by 0.9 × 55 = 49.5, and the top
  // line at (6.35, 12.7) lands at (5.715, 11.43). Margins are scaled too: (3, 2) moves the frame
  // to (2.7, 1.8). The strip starts at the unscaled margins. The background box reaches 1.8 mm
  // past the frame on every side.
  for (const Case& c : {Case{{0, 0},
                             {"FillBox(-1.8, -1.8, 83.7, 51.3, 16711680)", "DrawPicture(0, 0, 81.675, 8.334, \"120x12\")",
                              "DrawLine(0, 0, 81.9, 0, 0)", "LineTo(81.9, 49.5, 0)", "MoveTo(5.715, 11.43)"}},
                        Case{{3, 2},
                             {"FillBox(0.9, 0, 86.4, 53.1, 16711680)", "DrawPicture(3, 2, 81.675, 8.334, \"120x12\")",
                              "DrawLine(2.7, 1.8, 84.6, 1.8, 0)", "LineTo(84.6, 51.3, 0)", "MoveTo(8.415, 13.23)"}}}) {
    const QStringList lines = Print(c.margins, true);
    // Cards use paper code 257 and orientation 2, where sheets use 9 and 1.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"SetPaper(257)", "SetOrientation(2)", "SetUnitsMillimetres()"}));
    for (const QString& expected : c.expected) {
      EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join(u'\n').toStdString();
    }
  }
}

TEST_F(CardLayoutTest, FontsAtNineTenthsAndNoFrameUnlessAsked) {
  const QStringList lines = Print({0, 0}, false);
  // The 14- and 20-point default fonts become 0.9 × 14 = 12.6 and 0.9 × 20 = 18.
  EXPECT_TRUE(lines.contains(QStringLiteral("SetFont(12.6, 0, 0, 0, \"ＭＳ Ｐゴシック\")")));
  EXPECT_TRUE(lines.contains(QStringLiteral("SetFont(18, 0, 0, 0, \"ＭＳ Ｐゴシック\")")));
  EXPECT_EQ(lines.filter(QStringLiteral("DrawLine")).size(), 0);
  EXPECT_EQ(lines.filter(QStringLiteral("FillBox")).size(), 1);
  // One tag's six fields give six SetTransparentText calls.
  EXPECT_EQ(lines.filter(QStringLiteral("SetTransparentText")).size(), 6);
}

// A text longer than its space is fitted into it in every layout: condensed, starting at the
// space's left edge (the tag's, enlarged or reduced with it), while the top line keeps its place.
TEST(LongTextTest, EveryLayoutFitsALongTextIntoItsSpace) {
  TagSheet sheet = SheetWithPicture();
  // 30 characters of 20 points, an em each: 212 mm, past any tag.
  sheet.tags[3].text(FieldKind::ProductName) = QString(30, QChar(u'長'));
  // Centring the 212 mm name puts its left before the tag's edge, yet it is still expected to
  // start at the edge.
  sheet.tags[3].left(FieldKind::ProductName) = (kTagInnerWidthMm - 212) / 2;
  // 20 characters of 14 points from 6.35 mm: 99 mm, past the tag's end.
  sheet.tags[3].text(FieldKind::TopLine) = QString(20, QChar(u'上'));
  struct Case {
    PrintKind kind;
    double tagLeft, scale;  // where the tag's left edge falls on paper, and its size there
  };
  // The sheet adds the 5 mm margin and the right column's 91 mm. The card scales the margin by
  // 0.9. The A4 POP ignores margins.
  for (const Case& c : {Case{PrintKind::Sheet, 5 + kTagWidthMm, 1}, Case{PrintKind::Card, 0.9 * 5, 0.9},
                        Case{PrintKind::PopA4, 0, 2.3}}) {
    RecordingPrintSurface surface;
    surface.portraitWidth = c.kind == PrintKind::Card ? 55 : 210;
    surface.portraitHeight = c.kind == PrintKind::Card ? 91 : 297;
    // The table is empty, so this measure reports every width as 0.
    TableTextMeasure measure;
    ASSERT_TRUE(PrintLayout(c.kind, sheet, 3, 257, PrintOptions{{5, 3}, false, 0}, measure, surface));
    const auto texts = TextsDrawn(surface);
    const auto drawnAt = [&](const QString& text) {
      const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& each) { return each.second == text; });
      return found == texts.end() ? -1000.0 : found->first.x();
    };
    EXPECT_NEAR(drawnAt(sheet.tags[3].text(FieldKind::ProductName)), c.tagLeft, 1e-9) << static_cast<int>(c.kind);
    EXPECT_NEAR(drawnAt(sheet.tags[3].text(FieldKind::TopLine)), c.tagLeft + c.scale * 6.35, 1e-9)
        << static_cast<int>(c.kind);
    // The name condensed below 60 % and made smaller; the top line only condensed.
    const auto stretches = surface.CallsNamed(QStringLiteral("SetTextStretch"));
    ASSERT_EQ(stretches.size(), 2u) << static_cast<int>(c.kind);
    // The first stretch belongs to the top line: the inner width less its 6.35 mm start, over 20 ×
    // 14 points converted to millimetres.
    EXPECT_NEAR(stretches[0].numbers[0], (kTagInnerWidthMm - 6.35) / (20 * 14 * 25.4 / 72), 1e-9);
    // The name's stretch stops at 0.6.
    EXPECT_DOUBLE_EQ(stretches[1].numbers[0], 0.6);
  }
}

TEST(ReadMarginsTest, CommasBecomePointsInTheBoxesAndHugeMarginsZero) {
  struct Case {
    const char* left;
    const char* top;
    const char* leftAfter;
    double leftValue, topValue;
  };
  // A margin beyond 1000 mm either way counts as 0, like a text that is no number.
  for (const Case& c : {Case{"1,5", "-2", "1.5", 1.5, -2}, Case{"abc", "", "abc", 0, 0},
                        Case{"0,25", "3", "0.25", 0.25, 3}, Case{"1000", "-1000", "1000", 1000, -1000},
                        Case{"1000,5", "-1e30", "1000.5", 0, 0}, Case{"1e30", "3e38", "1e30", 0, 0},
                        Case{"1e39", "1e308", "1e39", 0, 0}}) {
    QString left = QString::fromUtf8(c.left);
    QString top = QString::fromUtf8(c.top);
    const Margins margins = ReadMargins(left, top);
    EXPECT_EQ(left, QString::fromUtf8(c.leftAfter));
    EXPECT_DOUBLE_EQ(margins.left, c.leftValue) << c.left;
    EXPECT_DOUBLE_EQ(margins.top, c.topValue) << c.top;
  }
}

}  // namespace
}  // namespace ostrel
