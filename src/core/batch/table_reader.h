#pragma once

#include "batch/product_table.h"

#include <QString>

#include <optional>

namespace ostrel {

// What one table may cost: a file of 32 MiB holds 100,000 rows of over 300 bytes.
inline constexpr qint64 kMaxTableFileBytes = 32 * 1024 * 1024;
inline constexpr int kMaxTableRows = 100000;
inline constexpr int kMaxTableColumns = 1000;

// Why a table was not read, and where: the row as ProductTable::FileRow counts it and the
// column from 1, each 0 when the fault has no place.
struct TableError {
  QString message;
  int fileRow = 0;
  int column = 0;
};

struct TableReading {
  ProductTable table;
  std::optional<TableError> error;  // set when there is no table
};

// Reads a product table from a regular file: comma-separated or tab-separated, whichever
// splits the first row into more values; UTF-8 with or without a byte-order mark, else code
// page 932. Characters that neither reads, or that the two read apart (a row in the other
// encoding, a byte-order mark before code page 932), are refused with their place. A cell is
// kept only as far as tells that it is longer than kMaxCellCharacters. Values follow RFC 4180: a value in double quotes may hold the separator, line
// breaks and doubled quotes; blanks around an unquoted value are dropped. CR and LF inside a
// value are removed. Blank rows, and rows whose values are all empty, are passed over; the
// first other row names the columns. A row with fewer values than columns gets empty cells
// (see ProductTable::IsShortRow); a row with a value beyond the last column, a
// misplaced or unclosed quote, a NUL byte, an empty file, or a file or table over the limits
// above is refused with a message.
TableReading ReadProductTable(const QString& path);

// The column names and at most `rows` rows, reading no further than needed, for a preview;
// fewer rows when they take more than 1 MiB. The table is not complete when the file holds more;
// its encoding is judged from the part read.
TableReading PreviewProductTable(const QString& path, int rows);

}  // namespace ostrel
