/*
 * Parses the text a clerk writes for each tag field into parts: fixed text, and {column}
 * references that may take price or tax-mark options after a colon. Each part is then filled from
 * a row of the product table. Parse looks up each column name once against the table's header, so
 * Fill works by column index. Full-width braces, colons, commas and equals signs are taken as the
 * ASCII ones. Fill records every cell that blocks the row or only warns into RowIssues and gives
 * nothing when any part failed. Its text is passed through code page 932 so it matches what a
 * saved field holds.
 */
#include "batch/field_template.h"

#include "batch/product_table.h"
#include "editing/sheet_editor.h"
#include "text/cp932.h"
#include "text/text_file.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace ostrel {
namespace {

// Count is both the size of the seen-flags array and the group of an option nobody knows.
enum class OptionGroup { TaxRate, Rounding, Separators, ReducedMark, StandardMark, Count };

// Defaults give a tax rate of 0 and rounding down; for 本体, a rate of 0 means no tax is added.
struct PriceOption {
  QStringView name;
  OptionGroup group;
  int taxRate = 0;
  Rounding rounding = Rounding::Down;
};

// Both ways of writing the rounding words are common, and a clerk types either.
const PriceOption kPriceOptions[] = {
    {u"税込8", OptionGroup::TaxRate, kReducedTaxRate},
    {u"税込10", OptionGroup::TaxRate, kStandardTaxRate},
    {u"切捨て", OptionGroup::Rounding, 0, Rounding::Down},
    {u"切り捨て", OptionGroup::Rounding, 0, Rounding::Down},
    {u"四捨五入", OptionGroup::Rounding, 0, Rounding::HalfUp},
    {u"切上げ", OptionGroup::Rounding, 0, Rounding::Up},
    {u"切り上げ", OptionGroup::Rounding, 0, Rounding::Up},
    {u"本体", OptionGroup::TaxRate, 0},
    {u"桁区切り", OptionGroup::Separators},
};

// Returning nullopt_t lets every parser here refuse in one statement, whatever optional type it
// returns.
std::nullopt_t Refuse(QString* problem, const QString& why) {
  if (problem) *problem = why;
  return std::nullopt;
}

bool IsOpen(QChar c) { return c == u'{' || c == u'｛'; }
bool IsClose(QChar c) { return c == u'}' || c == u'｝'; }
bool IsColon(QChar c) { return c == u':' || c == u'：'; }
// A linear scan from `from`; -1 when neither character is found.
qsizetype IndexOfEither(QStringView text, QChar ascii, QChar wide, qsizetype from = 0) {
  for (qsizetype i = from; i < text.size(); ++i) {
    if (text[i] == ascii || text[i] == wide) return i;
  }
  return -1;
}

// An option's name with full-width characters as ASCII, "税込8%" as "税込8".
QString OptionName(QStringView option) {
  // For example "税込10%" becomes "税込10", which matches its table entry.
  QString name = ToHalfWidth(option).trimmed();
  if (name.startsWith(u"税込") && name.endsWith(u'%')) name.chop(1);
  return name;
}

struct ReadOptions {
  std::optional<PriceFormat> price;
  std::optional<RateMark> mark;
};

// The price functions or the rate mark behind a reference's colon.
std::optional<ReadOptions> ReadReferenceOptions(QStringView options, QStringView reference, const QStringList& columns,
                                                QString* problem) {
  PriceFormat format;
  RateMark mark;
  // One flag per group makes a repeat a refusal: "税込8,税込10" and "本体,税込=率" both set TaxRate twice.
  bool seen[static_cast<int>(OptionGroup::Count)] = {};
  qsizetype start = 0;
  // The test uses <= so an empty option list or a trailing comma yields one empty option, which
  // matches nothing and is refused.
  while (start <= options.size()) {
    qsizetype end = IndexOfEither(options, u',', u'，', start);
    if (end < 0) end = options.size();
    const QStringView option = options.sliced(start, end - start).trimmed();
    start = end + 1;
    OptionGroup group;
    const qsizetype equals = IndexOfEither(option, u'=', u'＝');
    if (equals >= 0) {
      const QString key = OptionName(option.first(equals));
      const QStringView value = option.sliced(equals + 1).trimmed();
      // A named rate column counts in the TaxRate group, so it cannot be combined with 税込8, 税込10
      // or 本体.
      if (key == u"税込") {
        group = OptionGroup::TaxRate;
        const auto column = FindColumn(value, columns, problem);
        if (!column) return std::nullopt;
        format.rateColumn = *column;
      } else if (key == u"軽減") {
        group = OptionGroup::ReducedMark;
        mark.reduced = value.toString();
      } else if (key == u"標準") {
        group = OptionGroup::StandardMark;
        mark.standard = value.toString();
      } else {
        group = OptionGroup::Count;
      }
    } else {
      const QString name = OptionName(option);
      const auto found = std::find_if(std::begin(kPriceOptions), std::end(kPriceOptions),
                                      [&](const PriceOption& known) { return known.name == name; });
      // When nothing matched, the group is Count, so the checks below never read through the end
      // iterator.
      group = found == std::end(kPriceOptions) ? OptionGroup::Count : found->group;
      if (group == OptionGroup::TaxRate) format.taxRate = found->taxRate;
      if (group == OptionGroup::Rounding) format.rounding = found->rounding;
      if (group == OptionGroup::Separators) format.thousandsSeparators = true;
    }
    if (group == OptionGroup::Count)
      return Refuse(problem, QStringLiteral("「%1」の「%2」は使えない指定です。使えるのは 税込8、税込10、税込=列名、"
                                            "本体、切捨て、切上げ、四捨五入、桁区切り、軽減=文字、標準=文字 です。")
                                 .arg(reference, option));
    bool& groupSeen = seen[static_cast<int>(group)];
    if (groupSeen) return Refuse(problem, QStringLiteral("「%1」は指定が重なっています。").arg(reference));
    groupSeen = true;
  }
  const auto has = [&](OptionGroup group) { return seen[static_cast<int>(group)]; };
  const bool marks = has(OptionGroup::ReducedMark) || has(OptionGroup::StandardMark);
  const bool prices = has(OptionGroup::TaxRate) || has(OptionGroup::Rounding) || has(OptionGroup::Separators);
  // Tax marks and price options are kept apart: a reference either prints a mark or formats a
  // price, never both.
  if (marks && prices)
    return Refuse(problem, QStringLiteral("「%1」に税率の印と金額の指定を一緒には書けません。").arg(reference));
  if (marks) return ReadOptions{std::nullopt, mark};
  // Rounding needs a rate to round against, so "本体,切捨て" and a bare "切上げ" are refused.
  if (has(OptionGroup::Rounding) && format.taxRate == 0 && format.rateColumn < 0)
    return Refuse(problem, QStringLiteral("「%1」の端数の扱いは、税込8、税込10か税込=列名とともに指定します。").arg(reference));
  return ReadOptions{format, std::nullopt};
}

// Records an issue with a cell of the row.
void Report(RowIssues* issues, const ProductTable& table, int row, int column, const QString& cell, const QString& why,
            bool blocks) {
  if (!issues) return;
  // The issue carries the file's row number and the column's header name, not the indexes used
  // here.
  issues->push_back(RowIssue{table.FileRow(row), table.columns[column], ShownCell(cell), why, blocks});
}

// Characters code page 932 cannot hold become "?" when the text is encoded.
bool LosesCharacters(QStringView text, const QByteArray& encoded) { return encoded.count('?') > text.count(u'?'); }

}  // namespace

bool IsReferenceSyntax(QChar c) { return IsOpen(c) || IsClose(c) || IsColon(c); }

std::optional<int> FindColumn(QStringView name, const QStringList& columns, QString* problem) {
  // A name must appear exactly once in the header; a second column of the same name makes it
  // ambiguous.
  const qsizetype column = columns.indexOf(name);
  if (column < 0) return Refuse(problem, QStringLiteral("列「%1」は表にありません。").arg(name));
  if (columns.count(name.toString()) > 1) return Refuse(problem, QStringLiteral("列「%1」が表に2つ以上あります。").arg(name));
  return static_cast<int>(column);
}

std::optional<FieldTemplate> FieldTemplate::Parse(QStringView text, const QStringList& columns, QString* problem) {
  FieldTemplate result;
  // Line breaks are removed before parsing, so a reference split over lines still reads as one.
  const QString source = RemoveLineBreaks(text.toString());
  QString fixed;
  const auto endFixedText = [&] {
    // A column of -1 marks a fixed-text part; exchange leaves `fixed` empty for the next run of
    // text.
    if (!fixed.isEmpty()) result.parts_.push_back(Part{std::exchange(fixed, QString()), -1, {}, {}});
  };
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QChar c = source[i];
    const bool doubled = i + 1 < source.size() && source[i + 1] == c;
    // The same brace twice gives one literal brace: "{{" becomes "{" and "｝｝" becomes "｝".
    if ((IsOpen(c) || IsClose(c)) && doubled) {
      fixed += c;
      ++i;
      continue;
    }
    // A single closing brace outside a reference is refused, not kept as text.
    if (IsClose(c)) return Refuse(problem, QStringLiteral("「}」を文字として書くときは「}}」と書きます。"));
    if (!IsOpen(c)) {
      fixed += c;
      continue;
    }
    const qsizetype close = IndexOfEither(source, u'}', u'｝', i + 1);
    const qsizetype nextOpen = IndexOfEither(source, u'{', u'｛', i + 1);
    // A reference ends at the next closing brace; an opening brace before it means nesting or a
    // missing close, and both are refused.
    if (close < 0 || (nextOpen >= 0 && nextOpen < close))
      return Refuse(problem, QStringLiteral("「{」に対応する「}」がありません。"));
    const QStringView reference = QStringView(source).sliced(i, close - i + 1);
    const QStringView inside = reference.sliced(1, reference.size() - 2);
    // With no colon, the index equals inside's size, so the whole inside is the column name and no
    // options are read.
    const qsizetype colon = std::find_if(inside.begin(), inside.end(), IsColon) - inside.begin();
    const QStringView name = inside.first(colon);
    if (name.isEmpty()) return Refuse(problem, QStringLiteral("「%1」に列名がありません。").arg(reference));
    const auto column = FindColumn(name, columns, problem);
    if (!column) return std::nullopt;
    Part part;
    part.column = *column;
    if (colon < inside.size()) {
      auto options = ReadReferenceOptions(inside.sliced(colon + 1), reference, columns, problem);
      if (!options) return std::nullopt;
      part.price = options->price;
      part.mark = std::move(options->mark);
    }
    endFixedText();
    result.parts_.push_back(std::move(part));
    // The loop's ++i then resumes just past the closing brace.
    i = close;
  }
  endFixedText();
  return result;
}

// Every part is filled even after one fails, so one pass reports all of the row's issues; the text
// is then given only if all parts filled.
std::optional<QString> FieldTemplate::Fill(const ProductTable& table, int row, RowIssues* issues) const {
  QString text;
  bool fills = true;
  // The rate of the row from a rate column: nothing, reported, when the cell holds none.
  const auto rateOf = [&](int column) -> std::optional<int> {
    const QString cell = table.Cell(row, column);
    const std::optional<int> rate = ReadTaxRate(cell);
    if (!rate) {
      Report(issues, table, row, column, cell,
             cell.trimmed().isEmpty() ? QStringLiteral("税率がありません。")
                                      : QStringLiteral("税率として読めません（8、10、8%、軽減、標準などと書きます）。"),
             true);
    }
    return rate;
  };
  for (const Part& part : parts_) {
    if (part.column < 0) {
      text += part.text;
      continue;
    }
    const QString cell = table.Cell(row, part.column);
    if (part.mark) {
      // A mark part reads its own column as the rate; any rate other than kReducedTaxRate takes
      // the standard mark.
      const auto rate = rateOf(part.column);
      if (!rate) fills = false;
      else text += *rate == kReducedTaxRate ? part.mark->reduced : part.mark->standard;
      continue;
    }
    if (!part.price) {
      // An over-long cell blocks the row and adds nothing to the text.
      if (cell.size() > kMaxCellCharacters) {
        Report(issues, table, row, part.column, cell,
               QStringLiteral("長すぎます（%1文字まで）。").arg(QLocale(QLocale::Japanese).toString(kMaxCellCharacters)),
               true);
        fills = false;
        continue;
      }
      // The code page 932 check only runs when issues are being collected; it warns without
      // blocking.
      if (issues && LosesCharacters(cell, EncodeCp932(cell)))
        Report(issues, table, row, part.column, cell, QStringLiteral("「?」として印刷される文字があります。"), false);
      text += cell;
      continue;
    }
    std::optional<qint64> yen = ReadPrice(cell);
    if (!yen) {
      Report(issues, table, row, part.column, cell,
             cell.trimmed().isEmpty() ? QStringLiteral("金額がありません。") : QStringLiteral("金額として読めません。"),
             true);
      fills = false;
      continue;
    }
    // A price of 0 yen is only a warning; the row still fills.
    if (*yen == 0) Report(issues, table, row, part.column, cell, QStringLiteral("金額が0円です。"), false);
    int rate = part.price->taxRate;
    if (part.price->rateColumn >= 0) {
      const auto rowRate = rateOf(part.price->rateColumn);
      if (!rowRate) {
        fills = false;
        continue;
      }
      rate = *rowRate;
    }
    // A rate of 0 (本体, or no rate given) shows the price as read; otherwise tax is added using the
    // part's rounding.
    if (rate != 0) yen = TaxIncluded(*yen, rate, part.price->rounding);
    text += FormatYen(*yen, part.price->thousandsSeparators);
  }
  if (!fills) return std::nullopt;
  // The text as a field holds it once saved: what code page 932 cannot hold becomes "?".
  return DecodeCp932(EncodeCp932(text));
}

std::optional<FieldTemplates> ParseFieldTemplates(const std::array<QString, 6>& texts, const QStringList& columns,
                                                  QString* problem) {
  FieldTemplates templates;
  for (std::size_t field = 0; field < texts.size(); ++field) {
    QString why;
    auto parsed = FieldTemplate::Parse(texts[field], columns, &why);
    // The problem names the field from 1, so a fault in the second template reads "値札の2行目：…".
    if (!parsed) return Refuse(problem, QStringLiteral("値札の%1行目：%2").arg(field + 1).arg(why));
    templates[field] = std::move(*parsed);
  }
  return templates;
}

}  // namespace ostrel
