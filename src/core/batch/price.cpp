#include "batch/price.h"

#include <QRegularExpression>

namespace ostrel {

std::optional<qint64> ReadPrice(QStringView cell) {
  QString text = cell.trimmed().toString();
  for (QChar& c : text) {
    if (c >= u'０' && c <= u'９') c = QChar(c.unicode() - u'０' + u'0');
    else if (c == u'，') c = u',';
    else if (c == u'．') c = u'.';
  }
  static const QRegularExpression price(
      QStringLiteral(R"(^[¥￥\\]?\s*([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\.0+)?\s*円?$)"));
  const QRegularExpressionMatch match = price.match(text);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 yen = match.captured(1).remove(u',').toLongLong(&ok);
  if (!ok || yen > kMaxPrice) return std::nullopt;
  return yen;
}

qint64 TaxIncluded(qint64 price, int ratePercent, Rounding rounding) {
  const qint64 hundredths = price * (100 + ratePercent);
  switch (rounding) {
    case Rounding::Down: return hundredths / 100;
    case Rounding::HalfUp: return (hundredths + 50) / 100;
    case Rounding::Up: return (hundredths + 99) / 100;
  }
  return hundredths / 100;
}

QString FormatYen(qint64 yen, bool thousandsSeparators) {
  QString text = QString::number(yen);
  if (thousandsSeparators) {
    for (qsizetype at = text.size() - 3; at > 0; at -= 3) text.insert(at, u',');
  }
  return text;
}

}  // namespace ostrel
