/*
 * Reads and writes the two handover tables through ShopDatabase's exec and select helpers: 交班状态表
 * holds one row per handover record, and 交班情况表 holds the article rows saved with a handover under
 * the same 真实ID. Each read passes a row reader that takes columns by position, so a SELECT's
 * column list and its reader must change together. Times are written with storeDateTimeText and
 * parsed back on reading. The two delete methods empty their whole table.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

// Reads columns in the order of kHandoverColumns; the 金额 column lands in goods.
HandoverRecord readHandover(const QSqlQuery& q)
{
    HandoverRecord r;
    r.id = text(q.value(0));
    r.timeText = text(q.value(1));
    // A stored time that does not parse leaves time as an invalid QDateTime, while timeText still
    // keeps the stored text.
    r.time = parseStoreDateTimeText(r.timeText).value_or(QDateTime());
    r.period = text(q.value(2));
    r.user = text(q.value(3));
    r.fees = text(q.value(4));
    r.cards = text(q.value(5));
    r.goods = text(q.value(6));
    r.remark = text(q.value(7));
    return r;
}

// Shared by both reads of 交班状态表; readHandover depends on this exact order.
const QString kHandoverColumns = u"真实ID,时间,时段,用户名,网费,点卡,金额,备注"_s;

} // namespace

// ---------------------------------------------------------------- 交班状态表 / 交班情况表

bool ShopDatabase::insertHandoverRecord(const HandoverRecord& r)
{
    return exec(u"insertHandoverRecord",
                u"INSERT INTO 交班状态表 (真实ID,时间,时段,用户名,网费,点卡,金额,备注) VALUES (?,?,?,?,?,?,?,?)"_s,
                {r.id, storeDateTimeText(r.time), r.period, r.user, r.fees, r.cards, r.goods, r.remark});
}

std::optional<HandoverRecord> ShopDatabase::handoverRecord(const QString& id)
{
    // When several rows share an id, the one with the latest 时间 is returned, and rowid picks the
    // last written among equal times.
    const auto rows = select<HandoverRecord>(u"handoverRecord",
                                             u"SELECT "_s + kHandoverColumns +
                                                 u" FROM 交班状态表 WHERE 真实ID=? ORDER BY 时间 DESC, rowid DESC"_s,
                                             {id}, readHandover);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<HandoverRecord> ShopDatabase::handoverRecords(const Period& period, const QString& user)
{
    // The two period bounds fill the BETWEEN placeholders first, so the user value has to be
    // appended after them to match the order of the question marks.
    QVariantList values = bounds(period);
    QString sql = u"SELECT "_s + kHandoverColumns + u" FROM 交班状态表 WHERE 时间 BETWEEN ? AND ?"_s;
    if (!user.isEmpty()) {
        sql += u" AND 用户名=?"_s;
        values << user;
    }
    // rowid keeps rows with equal times in the order they were inserted.
    return select<HandoverRecord>(u"handoverRecords", sql + u" ORDER BY 时间, rowid"_s, values, readHandover);
}

bool ShopDatabase::deleteAllHandoverRecords()
{
    return exec(u"deleteAllHandoverRecords", u"DELETE FROM 交班状态表"_s);
}

bool ShopDatabase::insertSnapshot(const HandoverSnapshot& s)
{
    return exec(u"insertSnapshot",
                u"INSERT INTO 交班情况表 (真实ID,类型,商品名称,入货,库存,加货,吧台,数量,单价,小计) "
                u"VALUES (?,?,?,?,?,?,?,?,?,?)"_s,
                {s.id, s.type, s.name, s.purchased, s.warehouse, s.added, s.bar, s.sold, s.price, s.subtotal});
}

QList<HandoverSnapshot> ShopDatabase::snapshots(const QString& handoverId)
{
    // Ordering by rowid returns the article rows of a handover in the order they were inserted.
    return select<HandoverSnapshot>(
        u"snapshots",
        u"SELECT 真实ID,类型,商品名称,入货,库存,加货,吧台,数量,单价,小计 FROM 交班情况表 WHERE 真实ID=? ORDER BY rowid"_s,
        {handoverId}, [](const QSqlQuery& q) {
            HandoverSnapshot s;
            s.id = text(q.value(0));
            s.type = text(q.value(1));
            s.name = text(q.value(2));
            // The counts are read as whole numbers, while price and subtotal stay as their stored
            // text.
            s.purchased = whole(q.value(3));
            s.warehouse = whole(q.value(4));
            s.added = whole(q.value(5));
            s.bar = whole(q.value(6));
            s.sold = whole(q.value(7));
            s.price = text(q.value(8));
            s.subtotal = text(q.value(9));
            return s;
        });
}

bool ShopDatabase::deleteAllSnapshots()
{
    return exec(u"deleteAllSnapshots", u"DELETE FROM 交班情况表"_s);
}

} // namespace tavrin
