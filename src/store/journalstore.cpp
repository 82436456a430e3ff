/*
 * Writes and reads 管理日志. journal() records under m_journalUser and journalAs() under a given user;
 * both stamp the entry with Clock::now() and pass it to insertJournal, which leaves ID to the
 * database. Each read returns nothing when its query fails, so an empty list always means the
 * query ran and found no rows. replaceJournal rewrites the whole table with the given IDs in one
 * transaction and then moves the ID counters past them.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

#include "clock.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

// readJournal reads by position in this order.
const QString kJournalColumns = u"ID,时间,用户名,操作,对象,原值,新值"_s;

JournalEntry readJournal(const QSqlQuery& q)
{
    JournalEntry e;
    e.id = whole(q.value(0));
    e.timeText = text(q.value(1));
    e.user = text(q.value(2));
    e.action = text(q.value(3));
    e.object = text(q.value(4));
    e.oldValue = text(q.value(5));
    e.newValue = text(q.value(6));
    return e;
}

} // namespace

// ---------------------------------------------------------------- 管理日志

bool ShopDatabase::insertJournal(const JournalEntry& entry)
{
    // ID is left out so that the database assigns it, and the time is written from entry.time, not
    // from timeText.
    return exec(
        u"insertJournal", u"INSERT INTO 管理日志 (时间,用户名,操作,对象,原值,新值) VALUES (?,?,?,?,?,?)"_s,
        {storeDateTimeText(entry.time), entry.user, entry.action, entry.object, entry.oldValue, entry.newValue});
}

bool ShopDatabase::journal(const QString& action, const QString& object, const QString& oldValue,
                           const QString& newValue)
{
    return journalAs(m_journalUser, action, object, oldValue, newValue);
}

bool ShopDatabase::journalAs(const QString& user, const QString& action, const QString& object, const QString& oldValue,
                             const QString& newValue)
{
    JournalEntry entry;
    entry.time = Clock::now();
    entry.user = user;
    entry.action = action;
    entry.object = object;
    entry.oldValue = oldValue;
    entry.newValue = newValue;
    return insertJournal(entry);
}

std::optional<QList<JournalEntry>> ShopDatabase::journalEntries(const Period& period, const QString& user,
                                                                const QString& action)
{
    QString sql = u"SELECT "_s + kJournalColumns + u" FROM 管理日志 WHERE 时间 BETWEEN ? AND ?"_s;
    // The period bounds come first, followed by the user and then the action, which is the order
    // their placeholders are appended to the SQL.
    QVariantList values = bounds(period);
    if (!user.isEmpty()) {
        sql += u" AND 用户名=?"_s;
        values << user;
    }
    if (!action.isEmpty()) {
        sql += u" AND 操作=?"_s;
        values << action;
    }
    sql += u" ORDER BY ID"_s;
    QList<JournalEntry> rows;
    if (!eachRow(u"journalEntries", sql, values, [&rows](const QSqlQuery& q) { rows << readJournal(q); }))
        return std::nullopt;
    return rows;
}

std::optional<QList<JournalEntry>> ShopDatabase::wholeJournal()
{
    QList<JournalEntry> rows;
    // A shop file made before the journal was added and opened only for reading has none.
    bool present = false;
    // Column 0 of tableList holds table names. A failed listing counts as a failed read, while a
    // missing table only gives an empty list.
    if (!eachRow(u"journalTable", dialect::tableList(m_engine), {},
                 [&present](const QSqlQuery& q) { present = present || q.value(0).toString() == u"管理日志"_s; }))
        return std::nullopt;
    if (!present)
        return rows;
    if (!eachRow(u"wholeJournal", u"SELECT "_s + kJournalColumns + u" FROM 管理日志 ORDER BY ID"_s, {},
                 [&rows](const QSqlQuery& q) { rows << readJournal(q); }))
        return std::nullopt;
    return rows;
}

std::optional<QStringList> ShopDatabase::journalUsers()
{
    QStringList names;
    if (!eachRow(u"journalUsers", u"SELECT DISTINCT 用户名 FROM 管理日志"_s, {}, [&names](const QSqlQuery& q) {
            // Rows with an empty user name are left out of the list.
            if (const QString name = text(q.value(0)); !name.isEmpty())
                names << name;
        }))
        return std::nullopt;
    names.sort(); // alike on both stores, whatever the server's collation
    return names;
}

std::optional<QList<JournalEntry>> ShopDatabase::journalTail(const QString& object, const QStringList& actions,
                                                             int limit)
{
    // One placeholder per action; values then follow the placeholder order: object first, then
    // every action, then limit.
    QStringList marks;
    marks.fill(u"?"_s, actions.size());
    QVariantList values = {object};
    for (const QString& action : actions)
        values << action;
    values << limit;
    QList<JournalEntry> rows;
    // Returns the newest entries first, at most limit of them.
    if (!eachRow(u"journalTail",
                 u"SELECT "_s + kJournalColumns + u" FROM 管理日志 WHERE 对象=? AND 操作 IN ("_s + marks.join(u',') +
                     u") ORDER BY ID DESC LIMIT ?"_s,
                 values, [&rows](const QSqlQuery& q) { rows << readJournal(q); }))
        return std::nullopt;
    return rows;
}

bool ShopDatabase::replaceJournal(const QList<JournalEntry>& rows)
{
    Transaction tx(*this);
    // Because of ok = ok && …, the first failed statement stops every later insert and counter
    // reset from running.
    bool ok = exec(u"emptyJournal", u"DELETE FROM 管理日志"_s);
    for (const JournalEntry& e : rows)
        ok = ok &&
             exec(u"copyJournal", u"INSERT INTO 管理日志 (ID,时间,用户名,操作,对象,原值,新值) VALUES (?,?,?,?,?,?,?)"_s,
                  {e.id, e.timeText, e.user, e.action, e.object, e.oldValue, e.newValue});
    // Rows were inserted with their own IDs, so each counter is moved behind the highest ID;
    // without this, a later insertJournal could be given an ID that is already taken. eachRow with
    // an empty callback runs a statement and discards whatever rows it returns.
    for (const QString& sql : dialect::resetIdCounters(m_engine))
        ok = ok && eachRow(u"resetIdCounters", sql, {}, [](const QSqlQuery&) {});
    // commit is tried even after a failed step, and the result is true only when both the steps
    // and the commit succeeded.
    return tx.commit() && ok;
}

} // namespace tavrin
