#pragma once

#include "batch/table_reader.h"
#include "support/shell_testing.h"

#include <gtest/gtest.h>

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

}  // namespace ostrel::testing
