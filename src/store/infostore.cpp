/*
 * Reads and writes the rows of 信息表 by fixed keys: the row with ID '1' holds the current shift
 * (user on duty, the handover id kept in 密码, the start time, and the notes in 金额), the row with ID
 * '2' keeps the shop name in 金额, and the row whose 用户名 is BOSS keeps the owner's password hash.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

#include "passwords.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

const QString kOwner = u"BOSS"_s;

} // namespace

// ---------------------------------------------------------------- 信息表

std::optional<CurrentShiftRow> ShopDatabase::currentShift()
{
    // When several rows have ID '1', the first by rowid is used; with none the result is nothing.
    const auto rows = select<CurrentShiftRow>(
        u"currentShift", u"SELECT 用户名,密码,时间,金额 FROM 信息表 WHERE ID='1' ORDER BY rowid"_s, {},
        [](const QSqlQuery& q) {
            return CurrentShiftRow{text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))};
        });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString ShopDatabase::shopName()
{
    const auto rows = select<QString>(u"shopName", u"SELECT 金额 FROM 信息表 WHERE ID='2' ORDER BY rowid"_s, {},
                                      [](const QSqlQuery& q) { return text(q.value(0)); });
    return rows.isEmpty() ? QString() : rows.first();
}

bool ShopDatabase::setNotes(const QString& notes)
{
    return updateByKey(u"setNotes", u"UPDATE 信息表 SET 金额=? WHERE ID='1'"_s, {notes});
}

bool ShopDatabase::setCurrentShift(const QString& startText, const QString& handoverId, const QString& onDuty)
{
    return updateByKey(u"setCurrentShift", u"UPDATE 信息表 SET 时间=?, 密码=?, 用户名=? WHERE ID='1'"_s,
                       {startText, handoverId, onDuty});
}

bool ShopDatabase::setOwnerPassword(const QString& password)
{
    // An empty hash is treated as failure, so an empty value is never written as the owner's
    // password.
    const QString hash = passwords::hash(password);
    if (hash.isEmpty())
        return false;
    return updateByKey(u"setOwnerPassword", u"UPDATE 信息表 SET 密码=? WHERE 用户名=?"_s, {hash, kOwner});
}

bool ShopDatabase::verifyOwnerPassword(const QString& typed)
{
    const auto rows = select<QString>(u"ownerPassword", u"SELECT 密码 FROM 信息表 WHERE 用户名=? ORDER BY rowid"_s,
                                      {kOwner}, [](const QSqlQuery& q) { return text(q.value(0)); });
    // With no owner row, the result is false and passwords::verify is never called.
    return !rows.isEmpty() && passwords::verify(rows.first(), typed);
}

} // namespace tavrin
