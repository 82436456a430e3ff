/*
 * Reads and writes the 加货详细表 transfer table through the shared ShopDatabase helpers: exec for
 * statements, select with a per-row reader for lists, and sumsPerPeriod for per-period totals.
 * Times are written as store date-time text and filtered by the two texts bounds() builds from a
 * Period.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

// ---------------------------------------------------------------- 加货详细表

bool ShopDatabase::insertTransfer(const TransferLine& l)
{
    return exec(
        u"insertTransfer",
        u"INSERT INTO 加货详细表 (时间,类型,商品名称,数量,单价,库存量,吧台实存,经手) VALUES (?,?,?,?,?,?,?,?)"_s,
        {storeDateTimeText(l.time), l.type, l.name, l.quantity, l.price, l.warehouseAfter, l.barAfter, l.user});
}

QList<TransferLine> ShopDatabase::transfers(const Period& period)
{
    // BETWEEN includes both bounds; ordering by rowid after 时间 keeps lines of the same second in
    // the order they were inserted.
    return select<TransferLine>(
        u"transfers",
        u"SELECT 时间,类型,商品名称,数量,单价,库存量,吧台实存,经手 FROM 加货详细表 WHERE 时间 BETWEEN ? AND ? "
        u"ORDER BY 时间, rowid"_s,
        bounds(period), [](const QSqlQuery& q) {
            TransferLine l;
            l.timeText = text(q.value(0));
            // The raw text stays in timeText; a text that does not parse leaves time as an invalid
            // QDateTime.
            l.time = parseStoreDateTimeText(l.timeText).value_or(QDateTime());
            l.type = text(q.value(1));
            l.name = text(q.value(2));
            l.quantity = whole(q.value(3));
            l.price = text(q.value(4));
            l.warehouseAfter = whole(q.value(5));
            l.barAfter = whole(q.value(6));
            l.user = text(q.value(7));
            return l;
        });
}

PeriodSums ShopDatabase::transferSums(const Period& period)
{
    const auto rows = select<PeriodSums>(
        u"transferSums", u"SELECT sum(数量), sum(单价 * 数量) FROM 加货详细表 WHERE 时间 BETWEEN ? AND ?"_s,
        bounds(period), [](const QSqlQuery& q) {
            return PeriodSums{whole(q.value(0)), q.value(1).toDouble()};
        });
    // An aggregate query yields one row; if none comes back, value(0) gives a default PeriodSums.
    return rows.value(0);
}

QList<PeriodSums> ShopDatabase::transferSums(const QList<Period>& periods)
{
    return sumsPerPeriod(
        u"transferFigures",
        u"SELECT 时间, 数量, 单价 * 数量 FROM 加货详细表 WHERE 时间 BETWEEN ? AND ? ORDER BY 时间, rowid"_s, periods);
}

bool ShopDatabase::deleteAllTransfers()
{
    return exec(u"deleteAllTransfers", u"DELETE FROM 加货详细表"_s);
}

} // namespace tavrin
