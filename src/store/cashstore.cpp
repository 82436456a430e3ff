/*
 * Keeps the takings of 收款记录 and the cash counts of 交班现金表. Payments are read over an inclusive time
 * period, either one by one or summed per payment method. Cash counts are always read over an
 * inner join with 交班状态表, which supplies each count's handover time and user, and readCount turns
 * each row into a CashCountRow. Reads return nullopt when a query fails, so an empty list or an
 * empty inner optional means the read succeeded and found nothing.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

// The columns of a count with its handover's time and person, read over the join below.
const QString kCountColumns =
    u"c.真实ID, c.上班留存, c.应有现金, c.实点现金, c.差额, c.留存备用金, c.上交, c.面额明细, s.时间, s.用户名 "
    u"FROM 交班现金表 c JOIN 交班状态表 s ON s.真实ID = c.真实ID"_s;

// Reads by position, so the indexes must follow kCountColumns: 0 is the handover ID, and 8 and 9
// are the time and user taken from the handover row.
CashCountRow readCount(const QSqlQuery& q)
{
    CashCountRow row;
    row.id = text(q.value(0));
    row.floatIn = whole(q.value(1));
    row.expected = whole(q.value(2));
    row.counted = whole(q.value(3));
    row.difference = whole(q.value(4));
    row.floatOut = whole(q.value(5));
    row.handedIn = whole(q.value(6));
    row.denominations = text(q.value(7));
    row.handoverTime = text(q.value(8));
    row.user = text(q.value(9));
    return row;
}

} // namespace

// ---------------------------------------------------------------- 收款记录

bool ShopDatabase::insertPayment(const PaymentRecord& r)
{
    // The time is stored in the store's text form, so the BETWEEN in payments() compares it as
    // text in time order.
    return exec(u"insertPayment", u"INSERT INTO 收款记录 (时间,经手,金额,收款方式,实收,找零) VALUES (?,?,?,?,?,?)"_s,
                {storeDateTimeText(r.time), r.user, r.amount, r.method, r.tendered, r.change});
}

std::optional<QList<PaymentRecord>> ShopDatabase::payments(const Period& period)
{
    QList<PaymentRecord> rows;
    // rowid breaks ties between payments booked in the same second, keeping them in insert order.
    if (!eachRow(
            u"payments",
            u"SELECT 时间,经手,金额,收款方式,实收,找零 FROM 收款记录 WHERE 时间 BETWEEN ? AND ? ORDER BY 时间, rowid"_s,
            bounds(period), [&rows](const QSqlQuery& q) {
                PaymentRecord r;
                r.timeText = text(q.value(0));
                // The raw text is kept in timeText. A text that does not parse leaves time as an
                // invalid QDateTime rather than dropping the row.
                r.time = parseStoreDateTimeText(r.timeText).value_or(QDateTime());
                r.user = text(q.value(1));
                r.amount = whole(q.value(2));
                r.method = text(q.value(3));
                r.tendered = whole(q.value(4));
                r.change = whole(q.value(5));
                rows.append(r);
            }))
        return std::nullopt;
    return rows;
}

std::optional<QList<MethodTakings>> ShopDatabase::takingsByMethod(const Period& period)
{
    QList<MethodTakings> rows;
    if (!eachRow(u"takingsByMethod",
                 u"SELECT 收款方式, sum(金额) FROM 收款记录 WHERE 时间 BETWEEN ? AND ? GROUP BY 收款方式 "
                 u"ORDER BY 收款方式"_s,
                 bounds(period), [&rows](const QSqlQuery& q) {
                     // One row per method, holding the sum of its amounts over the period.
                     rows.append({text(q.value(0)), whole(q.value(1))});
                 }))
        return std::nullopt;
    return rows;
}

bool ShopDatabase::deleteAllPayments()
{
    return exec(u"deleteAllPayments", u"DELETE FROM 收款记录"_s);
}

// ---------------------------------------------------------------- 交班现金表

bool ShopDatabase::insertCashCount(const CashCountRow& r)
{
    return exec(u"insertCashCount",
                u"INSERT INTO 交班现金表 (真实ID,上班留存,应有现金,实点现金,差额,留存备用金,上交,面额明细) "
                u"VALUES (?,?,?,?,?,?,?,?)"_s,
                {r.id, r.floatIn, r.expected, r.counted, r.difference, r.floatOut, r.handedIn, r.denominations});
}

// An outer nullopt is a failed read. An inner nullopt means no count for that handover, and also
// covers a count whose handover row is missing, since the join is inner.
std::optional<std::optional<CashCountRow>> ShopDatabase::cashCount(const QString& handoverId)
{
    std::optional<CashCountRow> found;
    if (!eachRow(u"cashCount", u"SELECT "_s + kCountColumns + u" WHERE c.真实ID=?"_s, {handoverId},
                 [&found](const QSqlQuery& q) { found = readCount(q); }))
        return std::nullopt;
    return found;
}

std::optional<std::optional<CashCountRow>> ShopDatabase::latestCashCount()
{
    std::optional<CashCountRow> found;
    // The newest handover time wins, and rowid decides between two handovers of the same second.
    if (!eachRow(u"latestCashCount", u"SELECT "_s + kCountColumns + u" ORDER BY s.时间 DESC, s.rowid DESC LIMIT 1"_s,
                 {}, [&found](const QSqlQuery& q) { found = readCount(q); }))
        return std::nullopt;
    return found;
}

std::optional<QList<CashCountRow>> ShopDatabase::cashCounts(const Period& period, const QString& user)
{
    QVariantList values = bounds(period);
    QString sql = u"SELECT "_s + kCountColumns + u" WHERE s.时间 BETWEEN ? AND ?"_s;
    // An empty user reads every user's counts. Otherwise the extra value is appended after the two
    // period bounds, matching the place of its placeholder in the SQL.
    if (!user.isEmpty()) {
        sql += u" AND s.用户名=?"_s;
        values << user;
    }
    QList<CashCountRow> rows;
    if (!eachRow(u"cashCounts", sql + u" ORDER BY s.时间, s.rowid"_s, values,
                 [&rows](const QSqlQuery& q) { rows.append(readCount(q)); }))
        return std::nullopt;
    return rows;
}

std::optional<QList<CashCountRow>> ShopDatabase::allCashCounts()
{
    // A shop file made before the table was added and opened only for reading has no counts.
    bool present = false;
    // A missing count table gives an empty list instead of a failed read.
    if (!eachRow(u"cashCountTable", dialect::tableList(m_engine), {},
                 [&present](const QSqlQuery& q) { present = present || q.value(0).toString() == u"交班现金表"_s; }))
        return std::nullopt;
    QList<CashCountRow> rows;
    if (!present)
        return rows;
    if (!eachRow(u"allCashCounts", u"SELECT "_s + kCountColumns + u" ORDER BY s.时间, s.rowid"_s, {},
                 [&rows](const QSqlQuery& q) { rows.append(readCount(q)); }))
        return std::nullopt;
    return rows;
}

bool ShopDatabase::deleteAllCashCounts()
{
    return exec(u"deleteAllCashCounts", u"DELETE FROM 交班现金表"_s);
}

} // namespace tavrin
