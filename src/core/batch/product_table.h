#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <string>
#include <vector>

namespace ostrel {

// A cell holds one line of a tag: a longer one makes its row bad wherever a tag shows it.
inline constexpr qsizetype kMaxCellCharacters = 1000;
// A table keeps no more of a cell than tells that it is too long: as many bytes as the longest
// cell takes in either encoding, and one character more.
inline constexpr qsizetype kKeptCellBytes = 4 * (kMaxCellCharacters + 1);

// A cell as lists show it: its first 100 characters, then "…".
QString ShownCell(const QString& cell);

// How a table file's text is encoded. A file is UTF-8 when it starts with a byte-order mark or
// when all of it is valid UTF-8 (a file of ASCII alone counts as UTF-8), else code page 932.
enum class TableEncoding { Utf8, Utf8WithBom, Cp932 };

// A table of products: the first row's texts name the columns, every later row is a product.
// Cells are kept as the file's bytes, one after another, and decoded when asked for, so that a
// table costs about as much memory as its file.
class ProductTable {
 public:
  TableEncoding encoding = TableEncoding::Utf8;
  char separator = ',';  // or '\t'
  QStringList columns;

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // A cell's text; empty past the end of a row that had fewer values than there are columns.
  QString Cell(int row, int column) const;
  // The row's number in the file as a spreadsheet numbers it: the row of column names and
  // blank rows count, and a value that spans lines is one row.
  int FileRow(int row) const { return rows_[row].fileRow; }
  // Whether the row had fewer values than there are columns: its missing cells are empty.
  bool IsShortRow(int row) const { return rows_[row].isShort; }

  // Adds a row of cells in the file's bytes, CR and LF already removed.
  void AddRow(int fileRow, std::span<const std::string> cells, bool isShort);
  // A text in the table's encoding.
  QString Decode(QByteArrayView bytes) const;

  // False when only the first rows were read, for a preview.
  bool complete = true;

 private:
  struct Row {
    quint32 firstCell;
    quint32 cellCount;  // trailing empty cells are not stored
    int fileRow : 31;
    bool isShort : 1;
  };

  QByteArray bytes_;
  std::vector<quint32> cellEnds_;  // where each stored cell ends in bytes_; the next one starts there
  std::vector<Row> rows_;
};

}  // namespace ostrel
