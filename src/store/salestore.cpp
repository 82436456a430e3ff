/*
 * Writes, lists, counts and deletes the lines of 销售明细表 with ShopDatabase's shared helpers.
 * salesSummary() reads the row count and the newest line in two separate statements and gives
 * nullopt if either reports failure.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

// ---------------------------------------------------------------- 销售明细表

bool ShopDatabase::insertSale(const SaleLine& l)
{
    return exec(u"insertSale",
                u"INSERT INTO 销售明细表 (时间,类型,商品名称,数量,单价,总价,经手) VALUES (?,?,?,?,?,?,?)"_s,
                {storeDateTimeText(l.time), l.type, l.name, l.quantity, l.price, l.total, l.user});
}

QList<SaleLine> ShopDatabase::sales(const Period& period, const QString& type, const QString& name)
{
    QVariantList values = bounds(period);
    // typeFilter() appends its values to values, so values must be complete before select() takes
    // them.
    const QString sql = u"SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?"_s +
                        typeFilter(type, name, values) + u" ORDER BY 时间, rowid"_s;
    return select<SaleLine>(u"sales", sql, values, [](const QSqlQuery& q) {
        SaleLine l;
        l.timeText = text(q.value(0));
        l.time = parseStoreDateTimeText(l.timeText).value_or(QDateTime());
        l.type = text(q.value(1));
        l.name = text(q.value(2));
        // 数量 is negative for a return, so a sum over a period nets returns against sales.
        l.quantity = whole(q.value(3));
        l.price = text(q.value(4));
        l.total = text(q.value(5));
        l.user = text(q.value(6));
        return l;
    });
}

double ShopDatabase::salesTotal(const Period& period)
{
    return sum(u"salesTotal", u"SELECT sum(总价) FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?"_s, bounds(period));
}

double ShopDatabase::salesQuantity(const Period& period, const QString& type, const QString& name)
{
    QVariantList values = bounds(period);
    // Unlike salesTotal(), the quantity can be narrowed by type and name.
    return sum(u"salesQuantity",
               u"SELECT sum(数量) FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?"_s + typeFilter(type, name, values),
               values);
}

std::optional<ShopDatabase::SalesSummary> ShopDatabase::salesSummary()
{
    SalesSummary summary;
    // A nullopt result lets callers tell a failed read from an empty table, which gives 0 rows.
    if (!eachRow(u"salesCount", u"SELECT count(*) FROM 销售明细表"_s, {},
                 [&summary](const QSqlQuery& q) { summary.rows = whole(q.value(0)); }))
        return std::nullopt;
    // Latest 时间 first, and among equal times the highest rowid; on an empty table the callback
    // never runs and newest stays as SalesSummary made it.
    if (!eachRow(
            u"newestSale",
            u"SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 ORDER BY 时间 DESC, rowid DESC LIMIT 1"_s,
            {}, [&summary](const QSqlQuery& q) {
                SaleLine l;
                // Only timeText is filled here; time is left unset, unlike in sales().
                l.timeText = text(q.value(0));
                l.type = text(q.value(1));
                l.name = text(q.value(2));
                l.quantity = whole(q.value(3));
                l.price = text(q.value(4));
                l.total = text(q.value(5));
                l.user = text(q.value(6));
                summary.newest = l;
            }))
        return std::nullopt;
    return summary;
}

bool ShopDatabase::deleteAllSales()
{
    return exec(u"deleteAllSales", u"DELETE FROM 销售明细表"_s);
}

} // namespace tavrin
