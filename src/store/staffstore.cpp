/*
 * Reads and changes the staff table 员工表 of ShopDatabase and checks logins against it. Passwords
 * pass through storedPassword, so the table receives only hashes or the empty text, and
 * verifyStaffPassword checks typed text against the stored hash with passwords::verify.
 * staffNameInRecords tells whether a name still appears in sales, purchase, shift or info records.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

#include "passwords.h"
#include "words.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

// Column indexes follow the order of kStaffColumns, so a change to one must be made to the other.
StaffMember readStaff(const QSqlQuery& q)
{
    StaffMember s;
    s.id = q.value(0).toLongLong();
    s.name = text(q.value(1));
    s.passwordHash = text(q.value(2));
    s.phone = text(q.value(3));
    s.idCard = text(q.value(4));
    s.startDate = text(q.value(5));
    s.flags = text(q.value(6));
    return s;
}

const QString kStaffColumns = u"ID,用户名,密码,电话号码,身份证号码,上班时间,权限"_s;

// What 密码 holds for a password: its hash, or the empty text for no password (which never
// matches at login). Nothing when hashing failed.
std::optional<QString> storedPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    const QString hash = passwords::hash(password);
    if (hash.isEmpty())
        return std::nullopt;
    return hash;
}

} // namespace

// ---------------------------------------------------------------- 员工表

QList<StaffMember> ShopDatabase::staff()
{
    return select<StaffMember>(u"staff", u"SELECT "_s + kStaffColumns + u" FROM 员工表 ORDER BY ID"_s, {}, readStaff);
}

std::optional<StaffMember> ShopDatabase::staffMember(const QString& name)
{
    // Names are not taken as unique here: with two rows for one name, the one with the lowest ID
    // is returned.
    const auto rows = select<StaffMember>(
        u"staffMember", u"SELECT "_s + kStaffColumns + u" FROM 员工表 WHERE 用户名=? ORDER BY ID"_s, {name}, readStaff);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool ShopDatabase::insertStaff(const QString& name, const QString& password, const QString& phone,
                               const QString& idCard, const QString& startDate)
{
    // A failed hash stops the insert before anything is written.
    const auto hash = storedPassword(password);
    if (!hash)
        return false;
    // New members get the flags of allDeniedFlags(); setStaffFlags changes them later.
    return exec(u"insertStaff",
                u"INSERT INTO 员工表 (用户名,密码,电话号码,身份证号码,上班时间,权限) VALUES (?,?,?,?,?,?)"_s,
                {name, *hash, phone, idCard, startDate, allDeniedFlags()});
}

bool ShopDatabase::setStaffPassword(const QString& name, const QString& password)
{
    const auto hash = storedPassword(password);
    if (!hash)
        return false;
    return updateByKey(u"setStaffPassword", u"UPDATE 员工表 SET 密码=? WHERE 用户名=?"_s, {*hash, name});
}

bool ShopDatabase::setStaffFlags(const QString& name, const QString& flags)
{
    return updateByKey(u"setStaffFlags", u"UPDATE 员工表 SET 权限=? WHERE 用户名=?"_s, {flags, name});
}

bool ShopDatabase::deleteStaff(qint64 id)
{
    return exec(u"deleteStaff", u"DELETE FROM 员工表 WHERE ID=?"_s, {id});
}

std::optional<bool> ShopDatabase::staffNameInRecords(const QString& name)
{
    // The query yields one row when any of the five checks finds the name and none otherwise. The
    // name is bound once per placeholder, five times.
    const QString sql = u"SELECT 1 WHERE EXISTS (SELECT 1 FROM 销售明细表 WHERE 经手=?)"
                        u" OR EXISTS (SELECT 1 FROM 入货详细表 WHERE 经手=?)"
                        u" OR EXISTS (SELECT 1 FROM 加货详细表 WHERE 经手=?)"
                        u" OR EXISTS (SELECT 1 FROM 交班状态表 WHERE 用户名=?)"
                        u" OR EXISTS (SELECT 1 FROM 信息表 WHERE ID='1' AND 用户名=?)"_s;
    bool found = false;
    // A failed query gives nullopt, so a caller cannot take an error for an unused name.
    if (!eachRow(u"staffNameInRecords", sql, {name, name, name, name, name},
                 [&found](const QSqlQuery&) { found = true; }))
        return std::nullopt;
    return found;
}

bool ShopDatabase::deleteAllStaff()
{
    return exec(u"deleteAllStaff", u"DELETE FROM 员工表"_s);
}

bool ShopDatabase::verifyStaffPassword(const QString& name, const QString& typed)
{
    const auto member = staffMember(name);
    // An unknown name fails before any hash comparison.
    return member && passwords::verify(member->passwordHash, typed);
}

} // namespace tavrin
