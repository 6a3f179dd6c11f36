#pragma once

#include "batch/batch_output.h"
#include "batch/field_template.h"
#include "printing/print_settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ostrel {

// The columns a template can name: not those whose name holds a brace or a colon (in ASCII or
// in full width), is empty, or is held by more than one column.
QStringList ReferableColumns(const QStringList& columns);

// A reference to a column as a template writes it, "{商品名}", or with price functions
// "{売価:税込8,切捨て,桁区切り}" or "{売価:税込=税率,切捨て}", the rate column named from
// `tableColumns`; the rounding is written only with a tax rate.
QString ColumnReference(const QString& column, const std::optional<PriceFormat>& price = std::nullopt,
                        const QStringList& tableColumns = {});

// The ways shops show a price, the tax-inclusive total always among them: the amount alone, and
// "1,078円(税込)", "1,078円(本体980円)", "本体980円 税込1,078円".
enum class PriceForm { Amount, TotalTaxIncluded, TotalWithPreTax, PreTaxThenTotal };

// A price in one of those forms as a template writes it; without a tax rate, the amount alone.
QString PriceTemplate(const QString& column, const PriceFormat& price, PriceForm form,
                      const QStringList& tableColumns);

// A reference that shows `mark` on the rows whose rate column says the reduced rate:
// "{税率:軽減=※}".
QString RateMarkReference(const QString& rateColumn, const QString& mark);

// Which rows a batch takes: every row the filter shows, or the ticked ones whether the filter
// shows them or not (it only helps finding them).
enum class RowChoice { Shown, Ticked };

// The chosen rows in table order; `ticked` holds one entry a row of the table.
std::vector<int> ChosenRows(RowChoice choice, const std::vector<bool>& ticked, const std::function<bool(int row)>& shown);

// A batch printed with the window's settings: the settings panel's margins for a sheet or a
// card (a POP takes none), its frames, the background swatch and the card paper.
BatchPrintJob WindowBatchJob(PrintKind kind, QString leftMarginText, QString topMarginText, bool frames,
                             ColourValue background, PaperCode cardPaper);

}  // namespace ostrel
