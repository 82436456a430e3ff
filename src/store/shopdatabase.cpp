#include "shopdatabase.h"
#include "storeinternal.h"

#include "numbertext.h"
#include "passwords.h"
#include "words.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

const QString kOwner = u"BOSS"_s;

QString newConnectionName()
{
    return u"shop-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Run by SQLite for every new connection of the process (sqlite3_auto_extension).
int distrustSchema(sqlite3* db, const char** /*error*/, const struct sqlite3_api_routines* /*api*/)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return SQLITE_OK;
}

// Whether an SQLite result code says the file is damaged.
bool isDamageCode(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// Creates an empty file that only its owner may read and write; false when it exists or cannot be
// made. SQLite writes a copy (VACUUM INTO) into an empty file and keeps its mode.
bool createPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A connection to a shop file made for one task, removed with the object.
class OwnConnection {
public:
    OwnConnection(const QString& path, bool readOnly)
        : m_name(u"file-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        ShopDatabase::distrustFileSchemas();
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        m_db.setDatabaseName(path);
        if (readOnly)
            m_db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    }
    ~OwnConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The triggers, views and unknown tables of an open shop file (see foreignObjects()).
QStringList foreignObjectsOf(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql =
        u"SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view', 'table') ORDER BY type, name"_s;
    if (!q.exec(sql))
        return {u"无法读取数据库结构"_s};
    QStringList found;
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        if (type == u"trigger"_s)
            found << u"触发器 "_s + name;
        else if (type == u"view"_s)
            found << u"视图 "_s + name;
        else if (!dialect::tables().contains(name) && !dialect::ownTables().contains(name) &&
                 !name.startsWith(u"sqlite_"_s))
            found << u"数据表 "_s + name;
    }
    if (q.lastError().isValid())
        return {u"无法读取数据库结构"_s};
    return found;
}

} // namespace

void ShopDatabase::distrustFileSchemas()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(distrustSchema)); });
}

// ---------------------------------------------------------------- opening and creation

ShopDatabase::ShopDatabase(QString location, QString connection)
    : m_path(std::move(location)), m_connection(std::move(connection))
{
    distrustFileSchemas();
    if (dialect::looksLikeServerAddress(m_path)) {
        m_engine = dialect::Engine::PostgreSQL;
        m_server = dialect::parseServerAddress(m_path);
        // The text as written may hold a password: it is never kept, logged or shown.
        m_path = m_server ? m_server->text() : u"postgresql://…"_s;
    }
    addConnection();
}

void ShopDatabase::addConnection()
{
    m_db = QSqlDatabase::addDatabase(onServer() ? u"QPSQL"_s : u"QSQLITE"_s, m_connection);
    if (!m_server) {
        m_db.setDatabaseName(m_path);
        return;
    }
    m_db.setHostName(m_server->host);
    m_db.setPort(m_server->port);
    m_db.setUserName(m_server->user);
    m_db.setDatabaseName(m_server->database);
    m_db.setConnectOptions(m_server->options);
    // Money and the stock figures are NUMERIC there; they are read as numbers, as from a file.
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

ShopDatabase::~ShopDatabase()
{
    close();
}

sqlite3* ShopDatabase::fileHandle() const
{
    if (onServer())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    return handle.typeName() == QByteArrayView("sqlite3*") ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
}

void ShopDatabase::close()
{
    if (m_connection.isEmpty())
        return;
    m_statements.clear();
    for (sqlite3_stmt* statement : std::as_const(m_articleStatements))
        sqlite3_finalize(statement);
    m_articleStatements.clear();
    m_serverArticleStatements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

ShopDatabase::OpenError ShopDatabase::connect(Access access, QString* why)
{
    const bool readOnly = access == Access::ReadOnly;
    if (onServer() && !m_server)
        return OpenError::BadAddress;
    if (!onServer() && readOnly)
        m_db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!m_db.open()) {
        if (why)
            *why = m_db.lastError().text();
        return onServer() ? OpenError::Unreachable : OpenError::NotAShop;
    }
    if (!onServer()) {
        // Said once more for this connection, beside the process-wide setting.
        QSqlQuery q(m_db);
        q.exec(u"PRAGMA trusted_schema=OFF"_s);
    }
    m_readOnly = readOnly;
    if (onServer() && readOnly) {
        // Every transaction only reads, and sees one moment throughout (a check of the books
        // while the counter sells).
        QSqlQuery q(m_db);
        if (!q.exec(u"SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s))
            return OpenError::Unreachable;
    }
    if (!isShopDatabase()) {
        if (why)
            *why = u"不是本程序的数据库"_s;
        return OpenError::NotAShop;
    }
    if (!onServer() && !readOnly) {
        // A damaged file is opened for reading what can still be read (and for its restore), but
        // nothing is written to it, not even the settings of the connection.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        const bool sound = q.exec(u"PRAGMA quick_check"_s) && q.next() && q.value(0).toString() == u"ok"_s;
        q.finish();
        if (!sound) {
            m_damaged = true;
            qWarning("store: %s is damaged; no booking goes into it", qPrintable(m_path));
            q.exec(u"PRAGMA query_only=ON"_s);
            return OpenError::None;
        }
    }
    if (!readOnly && !configure())
        return OpenError::NotAShop;
    if (!readOnly)
        upgrade();
    listenForArticleNotices();
    return OpenError::None;
}

bool ShopDatabase::reopen()
{
    if (m_db.isOpen())
        return true;
    close();
    m_sqlite = nullptr;
    if (!onServer() && !QFileInfo(m_path).isFile())
        return false;
    m_connection = newConnectionName();
    addConnection();
    QString why;
    if (connect(Access::ReadWrite, &why) != OpenError::None) {
        qWarning("store: cannot reopen %s: %s", qPrintable(m_path), qPrintable(why));
        close();
        return false;
    }
    return true;
}

bool ShopDatabase::configure()
{
    QSqlQuery q(m_db);
    if (onServer()) {
        // A booking waits for rows another program's booking holds, but not forever.
        return q.exec(u"SET lock_timeout = '30s'"_s) && q.exec(u"SET application_name = 'tavrin'"_s) &&
               q.exec(u"SET client_min_messages = warning"_s);
    }
    // WAL with FULL sync: every commit is flushed to the log before it returns.
    return q.exec(u"PRAGMA journal_mode=WAL"_s) && q.exec(u"PRAGMA synchronous=FULL"_s);
}

void ShopDatabase::upgrade()
{
    // A handover ID names one handover. Files made before the ID had fixed-width fields may hold
    // two records with one ID; they stay readable (the newest record counts), and their bookings
    // are still checked for a free ID before writing.
    QSqlQuery q(m_db);
    if (!q.exec(u"CREATE UNIQUE INDEX IF NOT EXISTS 交班状态表_唯一ID ON 交班状态表 (真实ID)"_s))
        qWarning("store: handover IDs are not unique in %s: %s", qPrintable(m_path), qPrintable(q.lastError().text()));
    // Our own tables beside the eight: a shop made before one of them was added gets it now.
    for (const QString& sql : dialect::ownSchema(m_engine))
        if (!q.exec(sql))
            qWarning("store: cannot add %s to %s: %s", qPrintable(sql), qPrintable(m_path),
                     qPrintable(q.lastError().text()));
}

bool ShopDatabase::isShopDatabase()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(dialect::tableList(m_engine)))
        return false;
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    for (const QString& table : dialect::tables())
        if (!found.contains(table))
            return false;
    return true;
}

std::unique_ptr<ShopDatabase> ShopDatabase::open(const QString& location, OpenError* error, Access access, QString* why)
{
    OpenError outcome = OpenError::None;
    std::unique_ptr<ShopDatabase> db;
    if (!dialect::looksLikeServerAddress(location) && !QFileInfo(location).isFile()) {
        outcome = OpenError::Missing;
    } else if (dialect::looksLikeServerAddress(location) && !dialect::parseServerAddress(location, why)) {
        outcome = OpenError::BadAddress;
    } else {
        db.reset(new ShopDatabase(location, newConnectionName()));
        outcome = db->connect(access, why);
        if (outcome != OpenError::None) {
            qWarning("store: cannot open %s%s%s", qPrintable(db->path()), why ? ": " : "", why ? qPrintable(*why) : "");
            db.reset();
        }
    }
    if (error)
        *error = outcome;
    return db;
}

bool ShopDatabase::checkFile(const QString& path, bool thorough, QString* why)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(u"文件不存在"_s);
    distrustFileSchemas();
    const QString connection = newConnectionName();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            problem = u"无法打开: "_s + db.lastError().text();
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(thorough ? u"PRAGMA integrity_check"_s : u"PRAGMA quick_check"_s))
                problem = u"不是数据库文件或已损坏: "_s + q.lastError().text();
            else if (!q.next() || q.value(0).toString() != u"ok"_s)
                problem = u"数据库已损坏: "_s + q.value(0).toString();
            q.finish();
            if (problem.isEmpty()) {
                QStringList found;
                if (q.exec(dialect::tableList(dialect::Engine::SQLite)))
                    while (q.next())
                        found << q.value(0).toString();
                for (const QString& table : dialect::tables())
                    if (!found.contains(table))
                        problem = u"缺少数据表 "_s + table;
            }
            // Every table needs every column the program reads or writes; more columns may follow.
            for (qsizetype t = 0; problem.isEmpty() && t < dialect::tables().size(); ++t) {
                const QString& table = dialect::tables()[t];
                QStringList found;
                q.prepare(u"SELECT name FROM pragma_table_info(?)"_s);
                q.addBindValue(table);
                if (!q.exec())
                    problem = u"无法读取数据表 "_s + table + u": "_s + q.lastError().text();
                while (q.next())
                    found << q.value(0).toString();
                q.finish();
                for (const QString& column : dialect::columns(table))
                    if (problem.isEmpty() && !found.contains(column))
                        problem = u"数据表 "_s + table + u" 缺少列 "_s + column;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem.isEmpty() || fail(problem);
}

QStringList ShopDatabase::foreignObjects(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {u"无法读取数据库结构"_s};
    OwnConnection file(path, true);
    if (!file.db().open())
        return {u"无法读取数据库结构"_s};
    return foreignObjectsOf(file.db());
}

QStringList ShopDatabase::foreignObjects()
{
    if (onServer() || !m_db.isOpen())
        return {};
    return foreignObjectsOf(m_db);
}

QString ShopDatabase::integrityProblem()
{
    if (onServer())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QString problem;
    if (!q.exec(u"PRAGMA integrity_check"_s))
        problem = q.lastError().text();
    else if (!q.next())
        problem = u"无法检查"_s;
    else if (q.value(0).toString() != u"ok"_s)
        problem = q.value(0).toString();
    q.finish();
    if (!problem.isEmpty() && !m_damaged) {
        m_damaged = true;
        q.exec(u"PRAGMA query_only=ON"_s);
    }
    return problem;
}

bool ShopDatabase::rebuildFile(const QString& source, const QString& target, QString* why)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!QFileInfo(source).isFile())
        return fail(u"文件不存在"_s);
    if (!createPrivateFile(target))
        return fail(u"无法创建 "_s + target);
    QString problem;
    {
        OwnConnection from(source, true);
        OwnConnection to(target, false);
        bool ok = from.db().open() && to.db().open();
        QSqlQuery q(to.db());
        ok = ok && q.exec(u"PRAGMA synchronous=FULL"_s) && to.db().transaction();
        for (const QString& sql : dialect::schema(dialect::Engine::SQLite))
            ok = ok && q.exec(sql);
        if (!ok)
            problem = q.lastError().isValid() ? q.lastError().text() : to.db().lastError().text();
        // Every row is read at one moment of the source.
        if (ok && !from.db().transaction()) {
            ok = false;
            problem = from.db().lastError().text();
        }
        if (ok && !copyRows(from.db(), to.db(), dialect::Engine::SQLite, &problem))
            ok = false;
        from.db().rollback();
        if (ok && !to.db().commit()) {
            ok = false;
            problem = to.db().lastError().text();
        }
        if (!ok) {
            to.db().rollback();
            if (problem.isEmpty())
                problem = u"无法复制数据"_s;
        }
    }
    if (problem.isEmpty()) {
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            problem = u"无法写入磁盘: "_s + target;
        if (fd >= 0)
            ::close(fd);
    }
    if (!problem.isEmpty()) {
        for (const QString& leftover : QStringList{target, target + u"-journal"_s})
            QFile::remove(leftover);
        return fail(problem);
    }
    return true;
}

bool ShopDatabase::create(const QString& location, const NewShop& shop, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const bool onServer = dialect::looksLikeServerAddress(location);
    if (!onServer && QFileInfo::exists(location))
        return fail(u"file exists: "_s + location);
    QString why;
    if (onServer && !dialect::parseServerAddress(location, &why))
        return fail(why);
    const QString ownerHash = passwords::hash(shop.ownerPassword);
    ShopDatabase db(location, newConnectionName());
    if (!db.m_db.open()) {
        why = db.m_db.lastError().text();
        db.close();
        if (!onServer)
            QFile::remove(location);
        return fail(why);
    }
    if (onServer) {
        // Only an empty database becomes a shop: a shop's tables there mean somebody's data.
        QSqlQuery q(db.m_db);
        if (!q.exec(dialect::tableList(db.m_engine)))
            return fail(q.lastError().text());
        while (q.next())
            if (dialect::tables().contains(q.value(0).toString()))
                return fail(u"数据库里已经有数据表 "_s + q.value(0).toString());
    }
    bool ok = db.configure();
    if (ok) {
        Transaction tx(db);
        // Tables are made by plain statements: a server prepares only reads and writes of rows.
        QSqlQuery q(db.m_db);
        for (const QString& sql : dialect::schema(db.m_engine))
            ok = ok && q.exec(sql);
        const QString insert = u"INSERT INTO 信息表 (ID,用户名,密码,时间,金额) VALUES (?,?,?,?,?)"_s;
        ok = ok && db.exec(u"create info row 1", insert,
                           {u"1"_s, shop.firstOnDuty, QString(u""_s), dateTimeText(shop.start), QString(u""_s)});
        ok = ok && db.exec(u"create info row 2", insert,
                           {u"2"_s, QString(u""_s), QString(u""_s), QString(u""_s), shop.shopName});
        ok = ok && !ownerHash.isEmpty() &&
             db.exec(u"create boss row", insert, {u"3"_s, kOwner, ownerHash, QString(u""_s), QString(u""_s)});
        ok = ok && tx.commit();
    }
    if (!ok)
        why = db.m_db.lastError().text();
    db.close();
    if (!ok && !onServer)
        QFile::remove(location);
    return ok || fail(why);
}

// ---------------------------------------------------------------- statements

bool ShopDatabase::faulted(QStringView operation)
{
    if (m_faultHook && m_faultHook(operation)) {
        qWarning("store: %s failed (injected)", qPrintable(operation.toString()));
        return true;
    }
    return false;
}

QSqlQuery* ShopDatabase::prepared(QStringView operation, const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q.lastError().text()));
            return nullptr;
        }
        found = m_statements.insert(sql, std::move(q));
    }
    return &found.value();
}

bool ShopDatabase::usable() const
{
    // Inside a scope whose BEGIN failed no statement may run: it would be kept on its own.
    return m_db.isOpen() && (m_depth == 0 || m_began);
}

void ShopDatabase::failStatement()
{
    if (m_depth > 0)
        m_failedInTransaction = true;
    // The reads that go around the driver leave their error on the connection.
    if (!m_damaged && !onServer() && m_db.isOpen())
        if (sqlite3* handle = fileHandle(); handle && isDamageCode(sqlite3_errcode(handle)))
            noteDamage(QSqlError(QString::fromUtf8(sqlite3_errmsg(handle)), {}, QSqlError::StatementError,
                                 QString::number(sqlite3_errcode(handle))));
}

void ShopDatabase::noteDamage(const QSqlError& error)
{
    if (m_damaged || onServer() || !isDamageCode(error.nativeErrorCode().toInt()))
        return;
    m_damaged = true;
    qWarning("store: %s is damaged (%s); no booking goes into it", qPrintable(m_path), qPrintable(error.text()));
    // From now on the connection changes nothing in the file, whichever statement asks.
    QSqlQuery q(m_db);
    q.exec(u"PRAGMA query_only=ON"_s);
}

void ShopDatabase::bind(QSqlQuery& q, const QVariantList& values) const
{
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(static_cast<int>(i), onServer() ? storeinternal::serverValue(values[i]) : values[i]);
}

bool ShopDatabase::exec(QStringView operation, const QString& sql, const QVariantList& values)
{
    bool ok = !faulted(operation) && usable();
    if (ok && m_damaged) {
        qWarning("store: %s refused: the shop file is damaged", qPrintable(operation.toString()));
        ok = false;
    }
    if (ok) {
        QSqlQuery* q = prepared(operation, sql);
        ok = q != nullptr;
        if (ok) {
            bind(*q, values);
            ok = q->exec();
            if (!ok) {
                qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q->lastError().text()));
                noteDamage(q->lastError());
            }
            q->finish();
        }
    }
    if (!ok)
        failStatement();
    return ok;
}

bool ShopDatabase::reconnectIfLost()
{
    if (!onServer() || m_depth > 1 || m_connection.isEmpty())
        return false;
    {
        QSqlQuery probe(m_db);
        if (probe.exec(u"SELECT 1"_s))
            return false; // the connection works: the failure was the statement's own
    }
    qWarning("store: the connection to %s was lost; connecting again", qPrintable(m_path));
    const bool hadCounter = m_counterClaimed;
    close();
    m_connection = newConnectionName();
    addConnection();
    QString why;
    if (connect(m_readOnly ? Access::ReadOnly : Access::ReadWrite, &why) != OpenError::None) {
        qWarning("store: cannot connect to %s again: %s", qPrintable(m_path), qPrintable(why));
        return false;
    }
    // The counter went with the old connection; this program takes it again unless another has.
    // (Asked directly: this may run while a booking's BEGIN is being made.)
    if (hadCounter) {
        QSqlQuery q(m_db);
        m_counterClaimed = q.exec(dialect::claimCounter(m_engine)) && q.next() && q.value(0).toBool();
        if (!m_counterClaimed)
            qWarning("store: another program took the counter while the connection was lost");
    }
    return true;
}

bool ShopDatabase::eachRow(QStringView operation, const QString& sql, const QVariantList& values,
                           const std::function<void(const QSqlQuery&)>& row)
{
    if (faulted(operation) || !usable()) {
        failStatement();
        return false;
    }
    // A read outside a booking that fails on a lost server connection is tried once more on a new one.
    bool ok = eachRowOnce(operation, sql, values, row);
    if (!ok && m_depth == 0 && reconnectIfLost())
        ok = eachRowOnce(operation, sql, values, row);
    return ok;
}

bool ShopDatabase::eachRowOnce(QStringView operation, const QString& sql, const QVariantList& values,
                               const std::function<void(const QSqlQuery&)>& row)
{
    QSqlQuery* q = prepared(operation, sql);
    if (!q) {
        failStatement();
        return false;
    }
    bind(*q, values);
    if (!q->exec()) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q->lastError().text()));
        noteDamage(q->lastError());
        q->finish();
        failStatement();
        return false;
    }
    while (q->next())
        row(*q);
    // A damaged page met halfway through the rows ends them early: the read failed.
    if (q->lastError().isValid()) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q->lastError().text()));
        noteDamage(q->lastError());
        q->finish();
        failStatement();
        return false;
    }
    q->finish();
    return true;
}

double ShopDatabase::sum(QStringView operation, const QString& sql, const QVariantList& values)
{
    const auto rows = select<double>(operation, sql, values, [](const QSqlQuery& q) { return q.value(0).toDouble(); });
    return rows.isEmpty() ? 0.0 : rows.first();
}

ShopDatabase::Transaction::Transaction(ShopDatabase& db) : m_db(db)
{
    if (m_db.m_depth++ == 0) {
        m_db.m_failedInTransaction = false;
        m_db.m_began = !m_db.faulted(u"begin") && m_db.m_db.transaction();
        // A server connection lost since the last booking (a restarted server, a network gap) is
        // made again before the booking starts.
        if (!m_db.m_began && m_db.reconnectIfLost())
            m_db.m_began = m_db.m_db.transaction();
        if (!m_db.m_began) {
            m_db.m_failedInTransaction = true;
            qWarning("store: cannot begin a transaction: %s", qPrintable(m_db.m_db.lastError().text()));
        }
    }
}

ShopDatabase::Transaction::~Transaction()
{
    if (m_done)
        return;
    if (--m_db.m_depth > 0) {
        m_db.m_failedInTransaction = true;
    } else {
        m_db.forgetArticleChanges();
        if (m_db.m_began) {
            m_db.m_db.rollback();
            m_db.m_began = false;
        }
    }
}

bool ShopDatabase::Transaction::commit()
{
    if (m_done)
        return false;
    m_done = true;
    if (--m_db.m_depth > 0)
        return !m_db.m_failedInTransaction;
    const bool began = std::exchange(m_db.m_began, false);
    // Nothing is ever committed into a damaged file, not even a booking that only read.
    if (m_db.m_damaged)
        m_db.m_failedInTransaction = true;
    if (!began) {
        m_db.forgetArticleChanges();
        return false;
    }
    if (m_db.m_failedInTransaction || !m_db.sendArticleNotice() || m_db.faulted(u"commit") || !m_db.m_db.commit()) {
        m_db.m_db.rollback();
        m_db.forgetArticleChanges();
        return false;
    }
    m_db.announceArticles();
    return true;
}

bool ShopDatabase::limitGrowthForTests(int pages)
{
    if (onServer())
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(u"PRAGMA page_count"_s) || !q.next())
        return false;
    const qint64 limit = pages < 0 ? 1073741823 : q.value(0).toLongLong() + pages;
    q.finish();
    return q.exec(u"PRAGMA max_page_count = "_s + QString::number(limit));
}

// ---------------------------------------------------------------- copies

bool ShopDatabase::copyTo(const QString& target, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_depth > 0)
        return fail(u"a transaction is open"_s);
    if (faulted(u"copyTo") || !m_db.isOpen())
        return fail(u"the database is not open"_s);
    if (onServer())
        return copyServerTo(target, error);
    // VACUUM INTO writes a consistent snapshot even while the WAL holds unmerged pages. It refuses
    // an existing target, so it writes a temporary file that is then renamed over the target.
    const QString temporary = target + u".part"_s;
    QFile::remove(temporary);
    // The copy holds every password hash of the shop: readable by its owner only, from the start.
    if (!createPrivateFile(temporary))
        return fail(u"cannot create "_s + temporary);
    QSqlQuery q(m_db);
    if (!q.prepare(u"VACUUM INTO ?"_s)) {
        QFile::remove(temporary);
        return fail(q.lastError().text());
    }
    q.addBindValue(temporary);
    if (!q.exec()) {
        const QString why = q.lastError().text();
        QFile::remove(temporary);
        return fail(why);
    }
    q.finish();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        QFile::remove(temporary);
        return fail(QString::fromStdString(ec.message()));
    }
    return true;
}

} // namespace tavrin
