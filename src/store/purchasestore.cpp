/*
 * Writes, lists, adds up and deletes the lines of 入货详细表 through ShopDatabase's shared helpers
 * exec(), select(), sum() and sumsPerPeriod(). bounds() turns each period into two bound 时间 texts,
 * and lines are written with storeDateTimeText(), the same text form, so BETWEEN compares like
 * with like.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

// ---------------------------------------------------------------- 入货详细表

bool ShopDatabase::insertPurchase(const PurchaseLine& l)
{
    return exec(u"insertPurchase",
                u"INSERT INTO 入货详细表 (时间,类型,商品名称,单价,数量,总价,经手,位置) VALUES (?,?,?,?,?,?,?,?)"_s,
                {storeDateTimeText(l.time), l.type, l.name, l.unitPrice, l.quantity, l.total, l.user, l.location});
}

QList<PurchaseLine> ShopDatabase::purchases(const Period& period, const QString& type, const QString& name)
{
    QVariantList values = bounds(period);
    // typeFilter() may append to values, so it must run before select() gets them; ordering by
    // rowid after 时间 keeps lines of one time in the order they were inserted.
    const QString sql =
        u"SELECT 时间,类型,商品名称,单价,数量,总价,经手,位置 FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s +
        typeFilter(type, name, values) + u" ORDER BY 时间, rowid"_s;
    return select<PurchaseLine>(u"purchases", sql, values, [](const QSqlQuery& q) {
        PurchaseLine l;
        l.timeText = text(q.value(0));
        // A 时间 text that does not parse gives an invalid QDateTime, while timeText keeps the
        // stored text.
        l.time = parseStoreDateTimeText(l.timeText).value_or(QDateTime());
        l.type = text(q.value(1));
        l.name = text(q.value(2));
        l.unitPrice = text(q.value(3));
        l.quantity = whole(q.value(4));
        l.total = text(q.value(5));
        l.user = text(q.value(6));
        l.location = text(q.value(7));
        return l;
    });
}

double ShopDatabase::purchasesTotal(const Period& period)
{
    return sum(u"purchasesTotal", u"SELECT sum(总价) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s, bounds(period));
}

double ShopDatabase::purchasesQuantity(const Period& period)
{
    return sum(u"purchasesQuantity", u"SELECT sum(数量) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s, bounds(period));
}

PeriodSums ShopDatabase::purchaseSums(const Period& period)
{
    const auto rows =
        select<PeriodSums>(u"purchaseSums", u"SELECT sum(数量), sum(总价) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s,
                           bounds(period), [](const QSqlQuery& q) {
                               return PeriodSums{whole(q.value(0)), q.value(1).toDouble()};
                           });
    // value(0) gives zero sums when no row came back.
    return rows.value(0);
}

QList<PeriodSums> ShopDatabase::purchaseSums(const QList<Period>& periods)
{
    // Lines are read in 时间 order because, for a file, sumsPerPeriod() searches them in the order
    // they arrive without sorting.
    return sumsPerPeriod(u"purchaseFigures",
                         u"SELECT 时间, 数量, 总价 FROM 入货详细表 WHERE 时间 BETWEEN ? AND ? ORDER BY 时间, rowid"_s,
                         periods);
}

bool ShopDatabase::deleteAllPurchases()
{
    return exec(u"deleteAllPurchases", u"DELETE FROM 入货详细表"_s);
}

} // namespace tavrin
