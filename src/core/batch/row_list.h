#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace ostrel {

class ProductTable;

// The products named by a list of row numbers as a spreadsheet numbers the file's rows (as
// ProductTable::FileRow gives them, and as every message names them): numbers and ranges
// separated by commas, "2-11,15". The products come in table order, each once. A range passes
// over the rows within it that hold no product; a single number that is no product's row (the
// column names, a blank row), and a range running past the last product, are refused with the
// problem.
std::optional<std::vector<int>> ReadRowList(QStringView list, const ProductTable& table, QString* problem);

}  // namespace ostrel
