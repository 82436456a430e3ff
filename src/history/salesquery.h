#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"
#include "ui/textlist.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tavrin {

class ReportGrid;
class ShopDatabase;

// Columns of both lists of "商品销售详细查询": the detail list and the summary list.
namespace salecol {
constexpr int time = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int quantity = 3;
constexpr int price = 4;
constexpr int total = 5;
constexpr int user = 6;
} // namespace salecol

inline const QString kAllEntries = QStringLiteral("全部");

QList<ListColumn> salesListColumns();

// articleTypes() (the distinct types of articles) is in store/rows.h.

// The detail rows of a query, in time order (rows of one moment: the later booking first), and
// the totals: the quantity as plain number text followed by "件", the money with thousands
// separators followed by "元".
struct SalesTable {
    QList<QStringList> rows;
    QString quantity = QStringLiteral("0件");
    QString total = QStringLiteral("0.00元");
};
SalesTable salesTable(const QList<SaleLine>& lines);

// The sales of the period (of one type, or of one type and name, when given), or nothing when the
// read failed.
std::optional<QList<SaleLine>> readSales(ShopDatabase& db, const Period& period, const QString& type = {},
                                         const QString& name = {});

// The summary view: one row per article (type and name) with the date and unit price of its first
// sale, the summed quantity and the summed takings, in the time order of the first sales.
QList<QStringList> salesSummary(const QList<QStringList>& detailRows);

// Columns of the summary by member of staff: who sold (经手), the number of sales lines, the pieces
// and the takings.
namespace staffsalecol {
constexpr int user = 0, lines = 1, quantity = 2, total = 3;
}
QList<ListColumn> staffSummaryColumns();
// One row per member of staff of the detail rows, in the order of their first sale: the lines, the
// summed pieces and takings (two decimals, summed in whole fen).
QList<QStringList> staffSalesSummary(const QList<QStringList>& detailRows);

// What the printed sales list shows besides its rows.
struct SalesReportFields {
    bool summary = false;
    bool oneShift = false;
    QString shiftPeriod; // one-shift mode
    QDate from;          // free mode
    QDate to;
    QString type; // the combos' texts, free mode
    QString name;
    QString quantity; // the labels of the totals
    QString total;
};

// Fills the loaded template "prisale.grd": the totals into row 4, every row inserted before row 4
// (so the sheet shows the list bottom-up), in the summary view with the runs of one type merged in
// column 2, the lines, and the heading. The summary rows are expected in type order.
void fillSalesReport(ReportGrid& grid, const QList<QStringList>& rows, const SalesReportFields& fields);

} // namespace tavrin
