/*
 * Reads prices and tax rates from table cells, and computes and formats tax-inclusive yen in
 * integer arithmetic only. Each cell is turned to half width and trimmed before it is matched.
 */
#include "batch/price.h"

#include "text/text_file.h"

#include <QRegularExpression>

namespace ostrel {

std::optional<qint64> ReadPrice(QStringView cell) {
  const QString text = ToHalfWidth(cell).trimmed();
  static const QRegularExpression price(
      QStringLiteral(R"(^[¥￥\\]?\s*([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\.0+)?\s*円?$)"));
  const QRegularExpressionMatch match = price.match(text);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 yen = match.captured(1).remove(u',').toLongLong(&ok);
  // A run of digits too long for qint64 fails the conversion; thirteen digits convert but exceed
  // kMaxPrice.
  if (!ok || yen > kMaxPrice) return std::nullopt;
  return yen;
}

std::optional<int> ReadTaxRate(QStringView cell) {
  const QString text = ToHalfWidth(cell).trimmed();
  if (text == u"8" || text == u"8%" || text == u"軽減" || text == u"軽減税率") return kReducedTaxRate;
  if (text == u"10" || text == u"10%" || text == u"標準" || text == u"標準税率") return kStandardTaxRate;
  return std::nullopt;
}

qint64 TaxIncluded(qint64 price, int ratePercent, Rounding rounding) {
  // Works in hundredths of a yen: 999 at 8 gives 107892, so 1078 rounded down and 1079 rounded
  // half up or up.
  const qint64 hundredths = price * (100 + ratePercent);
  switch (rounding) {
    case Rounding::Down: return hundredths / 100;
    case Rounding::HalfUp: return (hundredths + 50) / 100;
    case Rounding::Up: return (hundredths + 99) / 100;
  }
  // Reached only for a value outside the enum, which is rounded down.
  return hundredths / 100;
}

QString FormatYen(qint64 yen, bool thousandsSeparators) {
  QString text = QString::number(yen);
  if (thousandsSeparators) {
    // Commas go in from the right every three digits: 1234567 becomes 1,234,567, while 980 gets
    // none.
    for (qsizetype at = text.size() - 3; at > 0; at -= 3) text.insert(at, u',');
  }
  return text;
}

}  // namespace ostrel
