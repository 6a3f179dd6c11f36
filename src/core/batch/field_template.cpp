#include "batch/field_template.h"

#include "batch/product_table.h"
#include "editing/sheet_editor.h"
#include "text/cp932.h"

#include <algorithm>
#include <utility>

namespace ostrel {
namespace {

enum class OptionGroup { TaxRate, Rounding, Separators };

struct PriceOption {
  QStringView name;
  OptionGroup group;
  int taxRate = 0;
  Rounding rounding = Rounding::Down;
};

// Both ways of writing the rounding words are common, and a clerk types either.
const PriceOption kPriceOptions[] = {
    {u"税込8", OptionGroup::TaxRate, 8},
    {u"税込10", OptionGroup::TaxRate, 10},
    {u"切捨て", OptionGroup::Rounding, 0, Rounding::Down},
    {u"切り捨て", OptionGroup::Rounding, 0, Rounding::Down},
    {u"四捨五入", OptionGroup::Rounding, 0, Rounding::HalfUp},
    {u"切上げ", OptionGroup::Rounding, 0, Rounding::Up},
    {u"切り上げ", OptionGroup::Rounding, 0, Rounding::Up},
    {u"桁区切り", OptionGroup::Separators},
};

std::nullopt_t Refuse(QString* problem, const QString& why) {
  if (problem) *problem = why;
  return std::nullopt;
}

// The price functions behind a reference's colon.
std::optional<PriceFormat> ReadPriceFormat(QStringView options, QStringView reference, QString* problem) {
  PriceFormat format;
  bool seen[3] = {};
  for (QStringView option : options.split(u',')) {
    option = option.trimmed();
    const auto found = std::find_if(std::begin(kPriceOptions), std::end(kPriceOptions),
                                    [&](const PriceOption& known) { return known.name == option; });
    if (found == std::end(kPriceOptions))
      return Refuse(problem, QStringLiteral("「%1」の「%2」は使えない指定です。使えるのは 税込8、税込10、切捨て、"
                                            "切上げ、四捨五入、桁区切り です。")
                                 .arg(reference, option));
    bool& groupSeen = seen[static_cast<int>(found->group)];
    if (groupSeen) return Refuse(problem, QStringLiteral("「%1」は指定が重なっています。").arg(reference));
    groupSeen = true;
    switch (found->group) {
      case OptionGroup::TaxRate: format.taxRate = found->taxRate; break;
      case OptionGroup::Rounding: format.rounding = found->rounding; break;
      case OptionGroup::Separators: format.thousandsSeparators = true; break;
    }
  }
  if (seen[static_cast<int>(OptionGroup::Rounding)] && format.taxRate == 0)
    return Refuse(problem, QStringLiteral("「%1」の端数の扱いは、税込8か税込10とともに指定します。").arg(reference));
  return format;
}

}  // namespace

std::optional<FieldTemplate> FieldTemplate::Parse(QStringView text, const QStringList& columns, QString* problem) {
  FieldTemplate result;
  result.keepsSheetText_ = text.isEmpty();
  const QString source = RemoveLineBreaks(text.toString());
  QString fixed;
  const auto endFixedText = [&] {
    if (!fixed.isEmpty()) result.parts_.push_back(Part{std::exchange(fixed, QString()), -1, std::nullopt});
  };
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QChar c = source[i];
    const bool doubled = i + 1 < source.size() && source[i + 1] == c;
    if ((c == u'{' || c == u'}') && doubled) {
      fixed += c;
      ++i;
      continue;
    }
    if (c == u'}') return Refuse(problem, QStringLiteral("「}」を文字として書くときは「}}」と書きます。"));
    if (c != u'{') {
      fixed += c;
      continue;
    }
    const qsizetype close = source.indexOf(u'}', i + 1);
    const qsizetype nextOpen = source.indexOf(u'{', i + 1);
    if (close < 0 || (nextOpen >= 0 && nextOpen < close))
      return Refuse(problem, QStringLiteral("「{」に対応する「}」がありません。"));
    const QStringView reference = QStringView(source).sliced(i, close - i + 1);
    const QStringView inside = reference.sliced(1, reference.size() - 2);
    const qsizetype colon = inside.indexOf(u':');
    const QStringView name = colon < 0 ? inside : inside.first(colon);
    if (name.isEmpty()) return Refuse(problem, QStringLiteral("「%1」に列名がありません。").arg(reference));
    const qsizetype column = columns.indexOf(name);
    if (column < 0) return Refuse(problem, QStringLiteral("列「%1」は表にありません。").arg(name));
    if (columns.count(name.toString()) > 1)
      return Refuse(problem, QStringLiteral("列「%1」が表に2つ以上あります。").arg(name));
    Part part;
    part.column = static_cast<int>(column);
    if (colon >= 0) {
      part.price = ReadPriceFormat(inside.sliced(colon + 1), reference, problem);
      if (!part.price) return std::nullopt;
    }
    endFixedText();
    result.parts_.push_back(std::move(part));
    i = close;
  }
  endFixedText();
  return result;
}

std::optional<QString> FieldTemplate::Fill(const ProductTable& table, int row, QString* problem) const {
  QString text;
  for (const Part& part : parts_) {
    if (part.column < 0) {
      text += part.text;
      continue;
    }
    const QString cell = table.Cell(row, part.column);
    if (!part.price) {
      text += cell;
      continue;
    }
    std::optional<qint64> yen = ReadPrice(cell);
    if (!yen) {
      const QString& name = table.columns[part.column];
      return Refuse(problem, cell.trimmed().isEmpty()
                                 ? QStringLiteral("%1行目「%2」に金額がありません。").arg(table.FileRow(row)).arg(name)
                                 : QStringLiteral("%1行目「%2」の「%3」は金額として読めません。")
                                       .arg(table.FileRow(row))
                                       .arg(name, cell));
    }
    if (part.price->taxRate != 0) yen = TaxIncluded(*yen, part.price->taxRate, part.price->rounding);
    text += FormatYen(*yen, part.price->thousandsSeparators);
  }
  // The text as a field holds it once saved: what code page 932 cannot hold becomes "?".
  return DecodeCp932(EncodeCp932(text));
}

std::optional<FieldTemplates> ParseFieldTemplates(const std::array<QString, 6>& texts, const QStringList& columns,
                                                  QString* problem) {
  FieldTemplates templates;
  for (std::size_t field = 0; field < texts.size(); ++field) {
    QString why;
    auto parsed = FieldTemplate::Parse(texts[field], columns, &why);
    if (!parsed) return Refuse(problem, QStringLiteral("値札の%1行目：%2").arg(field + 1).arg(why));
    templates[field] = std::move(*parsed);
  }
  return templates;
}

}  // namespace ostrel
