// Copies between a server database and a shop file: backups of a server database are shop files,
// so that the copies of both kinds are kept, pruned and restored alike.

#include "shopdatabase.h"
#include "storeinternal.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// A connection to a shop file made for one copy, removed with the object.
class FileConnection {
public:
    explicit FileConnection(const QString& path)
        : m_name(u"copy-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        m_db.setDatabaseName(path);
    }
    ~FileConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

bool run(QSqlDatabase& db, const QString& sql, QString* why)
{
    if (sql.isEmpty())
        return true;
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

} // namespace

bool ShopDatabase::copyRows(QSqlDatabase& from, QSqlDatabase& to, dialect::Engine toEngine, QString* why,
                            const QStringList& keep)
{
    // A shop file made before our own tables were added has none of them (a file gets them when it
    // is first opened for writing; a server database when it is opened): nothing to copy.
    QStringList present;
    if (from.driverName() == u"QSQLITE"_s) {
        QSqlQuery q(from);
        q.setForwardOnly(true);
        if (!q.exec(dialect::tableList(dialect::Engine::SQLite))) {
            if (why)
                *why = q.lastError().text();
            return false;
        }
        while (q.next())
            present << q.value(0).toString();
    }
    QStringList tables = dialect::tables();
    for (const QString& table : dialect::ownTables())
        if ((from.driverName() != u"QSQLITE"_s || present.contains(table)) && !keep.contains(table))
            tables << table;
    for (const QString& table : std::as_const(tables)) {
        const QStringList& columns = dialect::columns(table);
        const QString list = columns.join(u',');
        QSqlQuery read(from);
        read.setForwardOnly(true);
        // Rows go over in the order they were written, which the readers of the detail tables keep.
        const QString order = dialect::copyOrder(table);
        if (!read.exec(u"SELECT "_s + list + u" FROM "_s + table + u" ORDER BY "_s + order)) {
            if (why)
                *why = table + u": "_s + read.lastError().text();
            return false;
        }
        QSqlQuery write(to);
        QStringList marks;
        marks.fill(u"?"_s, columns.size());
        if (!write.prepare(u"INSERT INTO "_s + table + u" ("_s + list + u") VALUES ("_s + marks.join(u',') + u")"_s)) {
            if (why)
                *why = table + u": "_s + write.lastError().text();
            return false;
        }
        while (read.next()) {
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant v = read.value(c);
                write.bindValue(c, toEngine == dialect::Engine::PostgreSQL ? storeinternal::serverValue(v) : v);
            }
            if (!write.exec()) {
                if (why)
                    *why = table + u": "_s + write.lastError().text();
                return false;
            }
        }
        if (read.lastError().isValid()) {
            if (why)
                *why = table + u": "_s + read.lastError().text();
            return false;
        }
    }
    for (const QString& sql : dialect::resetIdCounters(toEngine))
        if (!run(to, sql, why))
            return false;
    return true;
}

bool ShopDatabase::copyServerTo(const QString& target, QString* why)
{
    const QString temporary = target + u".part"_s;
    QFile::remove(temporary);
    bool ok = false;
    {
        FileConnection file(temporary);
        ok = file.db().open() && run(file.db(), u"PRAGMA synchronous=FULL"_s, why) && file.db().transaction();
        for (const QString& sql : dialect::schema(dialect::Engine::SQLite))
            ok = ok && run(file.db(), sql, why);
        // One moment of the server database, while other programs go on booking.
        ok = ok && m_db.transaction();
        if (ok) {
            ok = run(m_db, dialect::snapshotRead(m_engine), why) &&
                 copyRows(m_db, file.db(), dialect::Engine::SQLite, why);
            m_db.rollback();
        }
        ok = ok && file.db().commit();
        if (!ok && why && why->isEmpty())
            *why = file.db().lastError().text();
    }
    if (!ok) {
        QFile::remove(temporary);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        QFile::remove(temporary);
        if (why)
            *why = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

bool ShopDatabase::replaceRowsFrom(const QString& source, QString* error, const JournalEntry* note)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!onServer())
        return fail(u"only a server database is restored row by row"_s);
    if (m_depth > 0)
        return fail(u"a transaction is open"_s);
    if (faulted(u"replaceRowsFrom") || !m_db.isOpen())
        return fail(u"the database is not open"_s);
    FileConnection file(source);
    file.db().setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!file.db().open())
        return fail(file.db().lastError().text());
    QString why;
    bool ok = m_db.transaction();
    // Every table is emptied first, all in the one transaction: another program sees the old rows
    // or the new ones, never a mixture.
    // The journal of the running shop stays: it records the restore too.
    const QStringList keep = {u"管理日志"_s};
    for (const QString& table : dialect::tables() + dialect::ownTables())
        if (!keep.contains(table))
            ok = ok && run(m_db, u"DELETE FROM "_s + table, &why);
    ok = ok && file.db().transaction() && copyRows(file.db(), m_db, m_engine, &why, keep);
    file.db().rollback();
    if (ok && note) {
        QSqlQuery q(m_db);
        ok = q.prepare(u"INSERT INTO 管理日志 (时间,用户名,操作,对象,原值,新值) VALUES (?,?,?,?,?,?)"_s);
        const QVariantList values = {
            storeDateTimeText(note->time), note->user, note->action, note->object, note->oldValue, note->newValue};
        for (int i = 0; ok && i < values.size(); ++i)
            q.bindValue(i, storeinternal::serverValue(values[i]));
        ok = ok && q.exec();
        if (!ok)
            why = q.lastError().text();
    }
    // The other programs on the database read every article again.
    m_changedAllArticles = true;
    ok = ok && sendArticleNotice();
    if (ok && m_db.commit()) {
        announceArticles();
        return true;
    }
    forgetArticleChanges();
    if (why.isEmpty())
        why = m_db.lastError().text();
    m_db.rollback();
    return fail(why);
}

bool ShopDatabase::claimCounter()
{
    const QString sql = dialect::claimCounter(m_engine);
    if (sql.isEmpty())
        return true;
    const auto rows = select<bool>(u"claimCounter", sql, {}, [](const QSqlQuery& q) { return q.value(0).toBool(); });
    m_counterClaimed = !rows.isEmpty() && rows.first();
    return m_counterClaimed;
}

} // namespace tavrin
