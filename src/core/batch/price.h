#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ostrel {

// Prices are whole yen, computed in integers only, so that no price lands a yen short.

// Twelve digits: enough for any price, and a 13-digit product code in the wrong column is no
// price.
inline constexpr qint64 kMaxPrice = 999'999'999'999;

// A price cell's yen. Full-width characters count as their ASCII forms; blanks at
// either end, one leading "¥", "￥" or "\" (the yen sign of code page 932) and one trailing
// "円" are allowed; the digits may be grouped by "," in threes and may end in a point and
// zeros ("1980.00"). Nothing for anything else: an empty cell, a sign, a fraction, a price of
// more than twelve digits.
std::optional<qint64> ReadPrice(QStringView cell);

// A tax-rate cell's rate in percent, 8 or 10: "8", "10", "8%", "10％" (full-width digits count),
// "軽減" or "軽減税率" for 8, "標準" or "標準税率" for 10, with blanks at either end. Nothing for
// anything else, an empty cell too.
std::optional<int> ReadTaxRate(QStringView cell);

inline constexpr int kReducedTaxRate = 8;
inline constexpr int kStandardTaxRate = 10;

enum class Rounding { Down, HalfUp, Up };

// The tax-inclusive price of a tax-exclusive one at `ratePercent` (8 or 10):
// price × (100 + rate) / 100, the fraction of a yen rounded as asked.
qint64 TaxIncluded(qint64 price, int ratePercent, Rounding rounding);

// The yen in ASCII digits, grouped by "," in threes when asked for: 1980 or 1,980.
QString FormatYen(qint64 yen, bool thousandsSeparators);

}  // namespace ostrel
