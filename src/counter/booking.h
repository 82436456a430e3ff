#pragma once

#include "store/operationlog.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

class ShopDatabase;

// Columns shared by the cart and the counting list, so that both are booked the same way.
namespace line {
constexpr int id = 0;
constexpr int name = 1;
constexpr int quantity = 2; // as typed; negative for a return or a surplus found in a count
constexpr int unit = 3;     // "件"
constexpr int price = 4;    // two decimals
constexpr int type = 5;
} // namespace line

// A line for the cart or the counting list.
QStringList saleLine(const QString& id, const QString& name, const QString& quantity, const QString& price,
                     const QString& type);

// Whether a quantity can go into the cart: a sale may not exceed the bar stock shown, a return
// not the sold count shown.
bool stockAllows(double quantity, double shownBar, double shownSold);

// The result of booking lines as sales.
enum class Booking {
    Booked,
    StockFailed,  // an article's row could not be read or updated: "销售入库失败！"
    DetailFailed, // a sales detail row could not be written: "销售明细入库失败！"
};
QString failureMessage(Booking result);

// Books the lines from the first to the last, all or nothing: for each, the article's bar stock
// goes down and its sold count up by the quantity (whole numbers, cut toward zero), and a sales
// detail row is written with the current time and the user. When any statement fails nothing is
// kept.
Booking bookSales(ShopDatabase& db, const QList<QStringList>& lines, const QString& user);

// The amount of a line for the operation log: quantity × price with two decimals.
QString lineAmount(const QStringList& line);

// One "销售" entry of the operation log per line, in the lines' order (the time is left empty).
QList<LogEntry> saleLogEntries(const QList<QStringList>& lines);

// Whether a counted quantity is accepted: never negative, never above what the bar held before
// this shift's sales.
enum class CountCheck { Accepted, Negative, AboveShiftStart };
CountCheck checkCount(double counted, double barAtShiftStart);

} // namespace tavrin
