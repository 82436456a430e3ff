#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"
#include "ui/textlist.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tavrin {

class ShopDatabase;

// Columns of the handover list "超级列表框1" of "交班情况查询".
namespace handovercol {
constexpr int period = 0; // 时段: the shift's start, " 至 ", its end
constexpr int goods = 1;
constexpr int fees = 2;
constexpr int cards = 3;
constexpr int total = 4;
constexpr int expected = 5;   // 应有现金 of the cash count; empty when the drawer was not counted
constexpr int counted = 6;    // 实点现金
constexpr int difference = 7; // 差额
constexpr int user = 8;
constexpr int id = 9;      // hidden: the handover ID
constexpr int remark = 10; // 备注, the last column
} // namespace handovercol

// Columns of the per-shift list "超级列表框2".
namespace shiftcol {
constexpr int period = 0;
constexpr int quantity = 1;
constexpr int value = 2;
constexpr int user = 3;
constexpr int id = 4; // hidden, always empty
} // namespace shiftcol

// Which list the history window shows; the numbers are its opening-list values.
enum class HistoryList { Handovers = 1, Purchases = 2, Transfers = 3 };

QList<ListColumn> handoverListColumns();
// The per-shift list's columns, titled for purchases or for transfers to the bar.
QList<ListColumn> shiftListColumns(HistoryList list);

// Days of a month: 31, 30 for April, June, September and November, and for February 29 in a
// leap year (divisible by 4 and not by 100, or by 400), else 28.
int daysInMonth(int year, int month);
// The calendar month of that day: its first day 00:00:00 to its last day 23:59:59.
Period monthPeriod(QDate day);
// The queried period as the window shows it: 2024-3-1 00:00:00  >>  2024-3-31 23:59:59.
QString periodCaption(const Period& period);

// The handover list of a query: one row per record, the last record first, and the totals with
// thousands separators (1,234.50); the cash totals add up the counted handovers only.
struct HandoverTable {
    QList<QStringList> rows;
    QString goods = QStringLiteral("0.00");
    QString fees = QStringLiteral("0.00");
    QString cards = QStringLiteral("0.00");
    QString total = QStringLiteral("0.00");
    QString expected = QStringLiteral("0.00");
    QString counted = QStringLiteral("0.00");
    QString difference = QStringLiteral("0.00");
};
// counts: the cash counts of the records' handovers (any order; a record without one has empty
// cash cells).
HandoverTable handoverTable(const QList<HandoverRecord>& records, const QList<CashCountRow>& counts = {});
// The cash counts of the handovers of the period (of one user when given), or nothing when the read
// failed.
std::optional<QList<CashCountRow>> readCashCounts(ShopDatabase& db, const Period& period, const QString& user = {});

// The handover records of the period (of one user when given), or nothing when the read failed.
std::optional<QList<HandoverRecord>> readHandoverRecords(ShopDatabase& db, const Period& period,
                                                         const QString& user = {});

// The periods of the handover-list rows from the top, each 时段 read as readShiftPeriod() reads it,
// up to the first one that cannot be read.
QList<Period> shiftPeriods(const QList<QStringList>& handoverRows);

// The per-shift list: for each handover-list row from the top, the purchases (or transfers) booked
// between the start and the end of its 时段; a shift with nothing booked gets no row. Filling
// stops at a row whose 时段 cannot be read as two date-times. The totals cover the rows listed:
// the quantity as plain number text, the value with thousands separators.
struct ShiftTable {
    QList<QStringList> rows;
    QString quantity = QStringLiteral("0");
    QString value = QStringLiteral("0.00");
};
ShiftTable shiftTable(ShopDatabase& db, const QList<QStringList>& handoverRows, HistoryList list);
// The same, or nothing when a read failed.
std::optional<ShiftTable> readShiftTable(ShopDatabase& db, const QList<QStringList>& handoverRows, HistoryList list);

// Columns of the detail list of "交班详情".
namespace snapshotcol {
constexpr int type = 0;
constexpr int name = 1;
constexpr int purchased = 2;
constexpr int warehouse = 3;
constexpr int added = 4;
constexpr int bar = 5;
constexpr int sold = 6;
constexpr int price = 7;
constexpr int subtotal = 8;
} // namespace snapshotcol

// In bar-only mode the purchase and warehouse columns are hidden and untitled, and the added
// column is titled "进货" (purchases go straight to the bar there).
QList<ListColumn> snapshotListColumns(bool barOnly);

// The snapshot rows of one handover (the last row first) and the two total lines.
struct SnapshotTable {
    QList<QStringList> rows;
    QString salesLine; // 销售数量(总额)：12件(30元)
    QString stockLine; // 进货：…(…元)|| 库存：… (two locations) or  进货：…(…元)|| 吧台：… (bar only)
};
SnapshotTable snapshotTable(const QList<HandoverSnapshot>& snapshots, bool barOnly);
// The snapshot rows of one handover, or nothing when the read failed.
std::optional<QList<HandoverSnapshot>> readSnapshots(ShopDatabase& db, const QString& handoverId);

} // namespace tavrin
