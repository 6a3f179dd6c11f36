#pragma once

#include "batch/price.h"
#include "batch/row_issues.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ostrel {

class ProductTable;

// How a column reference shows a price (the manual's "型の書き方").
struct PriceFormat {
  int taxRate = 0;      // percent; 0 with no rate column shows the price without tax ("本体")
  int rateColumn = -1;  // "税込=列名": the rate is read from this column of the same row
  Rounding rounding = Rounding::Down;
  bool thousandsSeparators = false;
};

// What a reference to a tax-rate column shows instead of the cell: "{税率:軽減=※}" gives "※" on
// reduced-rate rows and nothing on the others, "標準=…" a text for the standard rate.
struct RateMark {
  QString reduced;
  QString standard;
};

// The text of one field for each row of a table: fixed text and references to the table's
// columns, "{商品名}" or with price functions "{売価:税込10,切上げ,桁区切り}"; "{{" and "}}"
// stand for single braces. "｛", "｝", "：", "，", "％" and "＝", as an input method types them,
// count as their ASCII forms within a reference. An empty template gives an empty field.
class FieldTemplate {
 public:
  // The empty template.
  FieldTemplate() = default;

  // Reads a template against a table's column names: nothing, with the reason in `problem`,
  // when it is written wrong or names a column the table lacks or holds twice. CR and LF in
  // the template are dropped, as from any field's text.
  static std::optional<FieldTemplate> Parse(QStringView text, const QStringList& columns, QString* problem);

  // The text for a row of the table the template was read against, as a field holds it: a
  // character code page 932 cannot hold becomes "?". Nothing when a cell shown as a price holds
  // no price, or a rate cell no rate. Each such cell is added to `issues` as an issue that
  // blocks, and so are warnings: a price of 0, a cell with characters that become "?".
  std::optional<QString> Fill(const ProductTable& table, int row, RowIssues* issues) const;

 private:
  struct Part {
    QString text;  // fixed text, when column is -1
    int column = -1;
    std::optional<PriceFormat> price;
    std::optional<RateMark> mark;
  };

  std::vector<Part> parts_;
};

// Braces and colons, in ASCII or in full width as an input method types them, delimit a
// reference: a column whose name holds one cannot be named.
bool IsReferenceSyntax(QChar c);

// The one column of that name; nothing, with the problem, when the table lacks it or holds it
// twice.
std::optional<int> FindColumn(QStringView name, const QStringList& columns, QString* problem);

// The templates of the six fields, in field order.
using FieldTemplates = std::array<FieldTemplate, 6>;

// Reads the six templates; the problem names the field as the manual does ("値札の2行目：…").
std::optional<FieldTemplates> ParseFieldTemplates(const std::array<QString, 6>& texts, const QStringList& columns,
                                                  QString* problem);

}  // namespace ostrel
