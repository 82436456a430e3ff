#pragma once

#include "store/moneytext.h"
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

// A line of the cart, as the counter keeps it.
struct CartLine {
    qint64 id = 0;
    QString name;
    QString quantity; // as typed; negative for a return
    QString price;    // two decimals, as the goods list showed it
    QString type;
};
QStringList saleLine(const CartLine& line);

// Whether a quantity can go into the cart: a sale may not exceed the bar stock shown, a return
// not the sold count shown.
bool stockAllows(double quantity, double shownBar, double shownSold);

// What the cashier took for a checkout: the method and, for cash, what was handed over and the
// change, in whole fen.
struct Tender {
    QString method = kCashMethod;
    qint64 tendered = 0; // 实收
    qint64 change = 0;   // 找零
};

// The result of booking lines as sales.
enum class Booking {
    Booked,
    StockFailed,   // an article's row could not be read or updated: "销售入库失败！"
    DetailFailed,  // a sales detail row could not be written: "销售明细入库失败！"
    StockShort,    // a line asks more than the stored bar stock, or returns more than was sold
    ArticleGone,   // a line's article was deleted meanwhile
    PaymentFailed, // the payment row could not be written: "收款记录入库失败！"
};
// The message of a failure; article names the line's article where the failure is about one.
QString failureMessage(Booking result, const QString& article = {});

// Books the lines from the first to the last, all or nothing: for each, the article's bar stock
// goes down and its sold count up by the quantity (whole numbers, cut toward zero), and a sales
// detail row is written with the current time and the user. Each line is checked against the
// stored figures as they stand inside the booking (after the lines before it): a sale may not
// exceed the bar stock, a return not the sold count. One 收款记录 row records the lines' sum in
// whole fen with the tender (negative for a return). When any line fails nothing is kept, and
// failedArticle (when given) names that line's article.
Booking bookSales(ShopDatabase& db, const QList<QStringList>& lines, const QString& user,
                  QString* failedArticle = nullptr, const Tender& tender = {});
// The sum of lines in whole fen: each quantity (whole pieces) times its price read exactly.
qint64 linesFen(const QList<QStringList>& lines);

// A figure of the bar stock count: what was counted, against the bar stock stored at that moment.
// The difference is what the count books, so a sale or a delivery booked after the article was
// counted is kept.
struct CountedArticle {
    qint64 id = 0;
    QString counted; // as typed
    QString basis;   // the stored bar stock when it was counted
    QString name;    // for the messages
    double difference() const;
};

// Books the differences of a bar stock count, all or nothing: each as a sale (a surplus as a
// return) at the article's stored price, checked against the stored figures inside the booking as
// a sale is. booked gets the lines written (counts without a difference have none), in the order
// of the counts. The sum of the differences is recorded as one payment of method (cash unless
// the count says otherwise).
Booking bookCount(ShopDatabase& db, const QList<CountedArticle>& counts, const QString& user,
                  QList<QStringList>* booked = nullptr, QString* failedArticle = nullptr,
                  const QString& method = kCashMethod);

// The amount of a line for the operation log: quantity × price with two decimals.
QString lineAmount(const QStringList& line);

// One "销售" entry of the operation log per line, in the lines' order (the time is left empty).
QList<LogEntry> saleLogEntries(const QList<QStringList>& lines);

// Whether a counted quantity is accepted: never negative, never above what the bar held before
// this shift's sales.
enum class CountCheck { Accepted, Negative, AboveShiftStart };
CountCheck checkCount(double counted, double barAtShiftStart);

} // namespace tavrin
