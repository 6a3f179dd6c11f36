/*
 * Checks the sheet model. Resetting a sheet through its editing hook restores every field's text
 * and style and selects tag 0's top line, while the header picture is kept. The tests also cover
 * that tags are laid out two to a row, that the nothing name forces a null picture, and that field
 * sizes are rounded to four decimals and capped at 2000.
 */
#include "document/tag_sheet.h"

#include "document_test_helpers.h"
#include "support/recording_sheet_editing.h"

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

TEST(TagSheetReset, GivesEveryFieldItsDefaultAndSelectsTheFirstField) {
  TagSheet sheet = BusySheet();
  RecordingSheetEditing editing(&sheet);

  ResetSheet(sheet, editing);

  for (int t = 0; t < kTagCount; ++t) {
    for (const FieldKind kind : kAllFieldKinds) EXPECT_TRUE(sheet.tags[t].text(kind).isEmpty()) << t;
  }
  const double sizes[] = {14, 20, 11, 11, 11, 20};
  for (const FieldKind kind : kAllFieldKinds) {
    const FieldStyle& style = sheet.style(kind);
    EXPECT_EQ(style.fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(style.size, sizes[FieldIndex(kind)]);
    EXPECT_FALSE(style.bold);
    EXPECT_FALSE(style.italic);
    EXPECT_FALSE(style.underline);
    EXPECT_EQ(style.foreColor, 0u);
    EXPECT_EQ(style, DefaultStyle(kind));
  }
  EXPECT_EQ(sheet.backgroundColor, 16777215u);
  // The reset selects through the editing hook exactly once, so a second selection call would fail
  // this check.
  ASSERT_EQ(editing.selections.size(), 1u);
  EXPECT_EQ(editing.selections[0], std::make_pair(0, FieldKind::TopLine));
  EXPECT_EQ(sheet.currentTag, 0);
  EXPECT_EQ(sheet.currentField, FieldKind::TopLine);
}

TEST(TagSheetReset, KeepsTheHeaderPicture) {
  TagSheet sheet = BusySheet();
  const QImage picture = sheet.headerPicture;
  RecordingSheetEditing editing(&sheet);

  ResetSheet(sheet, editing);

  EXPECT_EQ(sheet.headerPictureName, QStringLiteral("007.bmp"));
  EXPECT_EQ(sheet.headerPicture, picture);
}

// Tag t sits in column t % 2 and row t / 2, so tag 5 is column 1, row 2, and tag 8 is column 0,
// row 4.
TEST(TagSheetModel, TagsRunRowByRowLeftBeforeRight) {
  EXPECT_EQ(TagColumn(5), 1);
  EXPECT_EQ(TagRow(5), 2);
  EXPECT_EQ(TagColumn(8), 0);
  EXPECT_EQ(TagRow(8), 4);
}

TEST(TagSheetModel, NothingNameAlwaysGoesWithAnEmptyPicture) {
  TagSheet sheet;
  sheet.SetHeaderPicture(QStringLiteral("001.bmp"), PatternPicture(8, 2));
  EXPECT_FALSE(sheet.headerPicture.isNull());
  // The picture passed along with kNothing is dropped.
  sheet.SetHeaderPicture(kNothing, PatternPicture(8, 2));
  EXPECT_EQ(sheet.headerPictureName, QStringLiteral("**Nothing**"));
  EXPECT_TRUE(sheet.headerPicture.isNull());
}

TEST(TagSheetModel, FieldSizeKeepsFourDecimalPlacesAndTheLargestSize) {
  const std::pair<double, double> cases[] = {
      {20, 20},         {11.25, 11.25}, {9.1234, 9.1234}, {9.87654321, 9.8765}, {10.00004, 10},
      {10.00006, 10.0001}, {0.5, 0.5},   {2000, 2000},     {5000, 2000},
  };
  for (const auto& [points, expected] : cases) EXPECT_DOUBLE_EQ(FieldSize(points), expected) << points;
}

}  // namespace
}  // namespace ostrel::testing
