/*
 * Checks that ReadRowList maps spreadsheet row numbers, alone or as ranges, separated by commas
 * and in any order, to table rows, sorted and without repeats. A number given alone must name a
 * product row; inside a range, rows without a product are skipped, but a range past the last row
 * fails.
 */
#include "batch/row_list.h"

#include "batch_testing.h"

namespace ostrel {
namespace {

// Products on file rows 2, 3, 5 and 6: row 4 is blank.
TEST(RowList, RowsAreNamedAsASpreadsheetNumbersThem) {
  // The header is file row 1 and the blank line file row 4, so 丙 and 丁 are table rows 2 and 3.
  const ProductTable table = testing::TableFrom("名前\n甲\n乙\n\n丙\n丁\n");
  struct Case {
    const char* list;
    std::vector<int> rows;
    const char* problem;
  };
  for (const Case& c : {
           Case{"2", {0}, ""},
           Case{"6,2", {0, 3}, ""},
           Case{" 2 - 5 , 3", {0, 1, 2}, ""},
           Case{"1-6", {0, 1, 2, 3}, ""},
           Case{"4", {}, "4行目は商品の行ではありません。"},
           Case{"1", {}, "1行目は商品の行ではありません。"},
           Case{"2-7", {}, "7行目は商品の行ではありません。"},
           Case{"2-99999999999", {}, "行の指定「2-99999999999」が読めません。"},
           Case{"5-2", {}, "行の指定「5-2」が読めません。"},
           Case{"", {}, "行の指定「」が読めません。"},
           Case{"0", {}, "行の指定「0」が読めません。"},
       }) {
    QString problem;
    const auto rows = ReadRowList(QString::fromUtf8(c.list), table, &problem);
    if (*c.problem) {
      EXPECT_FALSE(rows) << c.list;
      EXPECT_EQ(problem, QString::fromUtf8(c.problem)) << c.list;
      continue;
    }
    ASSERT_TRUE(rows) << c.list << ": " << problem.toStdString();
    EXPECT_EQ(*rows, c.rows) << c.list;
  }
}

}  // namespace
}  // namespace ostrel
