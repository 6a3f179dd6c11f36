#pragma once

#include "batch/batch_fill.h"
#include "batch/table_reader.h"
#include "support/fake_text_measure.h"
#include "support/shell_testing.h"

#include <gtest/gtest.h>

#include <numeric>

namespace ostrel::testing {

// A table read from a file of these bytes, through the real reader.
inline ProductTable TableFrom(const QByteArray& bytes) {
  TempFolder folder;
  TableReading reading = ReadProductTable(folder.WriteFile(QStringLiteral("table.csv"), bytes));
  EXPECT_FALSE(reading.error) << reading.error->message.toStdString();
  return std::move(reading.table);
}

// Every cell of every row, as the table gives them.
inline std::vector<QStringList> CellsOf(const ProductTable& table) {
  std::vector<QStringList> rows;
  for (int row = 0; row < table.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < table.columns.size(); ++column) cells.append(table.Cell(row, column));
    rows.push_back(cells);
  }
  return rows;
}

// 25 products: "商品0" to "商品24", priced 100 times their number.
inline QByteArray TwentyFiveProducts() {
  QByteArray bytes = "名前,売価\r\n";
  for (int i = 0; i < 25; ++i) bytes += "商品" + QByteArray::number(i) + "," + QByteArray::number(i * 100) + "\r\n";
  return bytes;
}

// The 25 products and a sheet to fill from them: field 1 kept from the sheet, the product name
// and the price from the table, the bottom line fixed.
class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    for (FieldKind kind : kAllFieldKinds) source_.style(kind).size = 10;  // 1 mm a character
    source_.style(FieldKind::Price).bold = true;
    source_.SetHeaderPicture(QStringLiteral("見出し.bmp"), QImage(4, 4, QImage::Format_RGB32));
    source_.backgroundColor = 255;
    // Field 1 has no template: each tag keeps the source's own text.
    source_.tags[0].text(FieldKind::TopLine) = QStringLiteral("特売");
    source_.tags[7].text(FieldKind::TopLine) = QStringLiteral("おすすめ");
    source_.tags[7].text(FieldKind::ProductName) = QStringLiteral("replaced");
    QString problem;
    auto parsed = ParseFieldTemplates({"", "{名前}", "", "", "税込", "{売価:税込10}円"}, table_.columns, &problem);
    EXPECT_TRUE(parsed) << problem.toStdString();
    if (parsed) templates_ = *parsed;
  }

  // Each page as it was handed over, with its number.
  std::vector<std::pair<int, TagSheet>> Fill(std::span<const int> rows, BatchLayout layout,
                                             BatchOutcome expected = BatchOutcome::Done) {
    std::vector<std::pair<int, TagSheet>> pages;
    QString problem;
    const BatchOutcome outcome = FillBatchPages(
        Batch{source_, table_, templates_, rows, layout}, measure_,
        [&](const TagSheet& sheet, int page) {
          pages.emplace_back(page, sheet);
          return true;
        },
        &problem);
    EXPECT_EQ(outcome, expected) << problem.toStdString();
    return pages;
  }

  std::vector<int> AllRows() const {
    std::vector<int> rows(table_.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
  }

  TagSheet source_;
  ProductTable table_ = TableFrom(TwentyFiveProducts());
  FieldTemplates templates_;
  FakeTextMeasure measure_;
};

}  // namespace ostrel::testing
