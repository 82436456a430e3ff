#pragma once

// The purchase and replenishment histories: list rows, totals and the filling of their reports.

#include "store/datetimetext.h"
#include "store/rows.h"
#include "ui/textlist.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tavrin {

class ReportGrid;
class ShopDatabase;

// Columns of the purchase-history list.
namespace purchasecol {
constexpr int time = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int quantity = 3;
constexpr int unitPrice = 4;
constexpr int total = 5;
constexpr int location = 6;
constexpr int user = 7;
} // namespace purchasecol

// Columns of the replenishment-history list.
namespace transfercol {
constexpr int time = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int quantity = 3;
constexpr int warehouseAfter = 4;
constexpr int barAfter = 5;
constexpr int user = 6;
constexpr int value = 7; // quantity × selling price, hidden
} // namespace transfercol

QList<ListColumn> purchaseColumns();
QList<ListColumn> transferColumns();

// The list rows in reverse order of the lines, as each row is put at the top.
QList<QStringList> purchaseRows(const QList<PurchaseLine>& lines);
QList<QStringList> transferRows(const QList<TransferLine>& lines);

// The two totals labels of a history window.
struct HistoryTotals {
    QString quantity; // "入货数量" / "加货总量": the quantity sum and "件"
    QString amount;   // "总额": with thousands separators and "元" / "加货金额": two decimals
};
HistoryTotals purchaseTotals(const QList<QStringList>& rows);
HistoryTotals transferTotals(const QList<QStringList>& rows);

// A read that reports failure: nothing when a statement failed (an empty list is a list without
// rows).
std::optional<QList<PurchaseLine>> readPurchases(ShopDatabase& db, const Period& period, const QString& type = {},
                                                 const QString& name = {});
std::optional<QList<TransferLine>> readTransfers(ShopDatabase& db, const Period& period);

// The heading of a purchase report: (1,4) and, for a free query, (2,4).
struct PurchaseReportHeading {
    QString period;    // "上班时段： " and the shift period text or the two dates
    QString condition; // empty for one shift
};
// "上班时段： 2024年3月1日 至 2024年3月7日" for a free query.
PurchaseReportHeading freePurchaseHeading(QDate from, QDate to, const QString& type, const QString& name);
PurchaseReportHeading shiftPurchaseHeading(const QString& periodText);

// Fills a loaded template: the totals into row 4, then one row per list row taken from the top
// and inserted before row 4, so the report shows the rows in reverse order with the totals below
// them; the lines and the heading cells.
void fillPurchaseReport(ReportGrid& grid, const QList<QStringList>& rows, const HistoryTotals& totals,
                        const PurchaseReportHeading& heading);
void fillTransferReport(ReportGrid& grid, const QList<QStringList>& rows, const HistoryTotals& totals,
                        const QString& periodText);

} // namespace tavrin
