#include "shopdatabase.h"
#include "storeinternal.h"

#include "numbertext.h"
#include "passwords.h"
#include "words.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

#include <filesystem>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The schema of a shop database. Whole numbers are INTEGER, money NUMERIC, texts TEXT; date-time
// columns hold 'YYYY-MM-DD HH:MM:SS' text so that inclusive BETWEEN bounds compare correctly.
const char16_t* const kSchema[] = {
    u"CREATE TABLE 销售主表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 类型 TEXT, 商品名称 TEXT, "
    u"预设售价 NUMERIC, 警告 INTEGER, 规格 TEXT, 备注 TEXT, 库存 INTEGER NOT NULL DEFAULT 0, "
    u"吧台 INTEGER NOT NULL DEFAULT 0, 销售数量 INTEGER NOT NULL DEFAULT 0, 进货 INTEGER NOT NULL DEFAULT 0, "
    u"加货 INTEGER NOT NULL DEFAULT 0, 入货单价 NUMERIC NOT NULL DEFAULT 0)",
    u"CREATE TABLE 销售明细表 (时间 TEXT, 类型 TEXT, 商品名称 TEXT, 数量 INTEGER, 单价 NUMERIC, "
    u"总价 NUMERIC, 经手 TEXT)",
    u"CREATE TABLE 入货详细表 (时间 TEXT, 类型 TEXT, 商品名称 TEXT, 单价 NUMERIC, 数量 INTEGER, "
    u"总价 NUMERIC, 经手 TEXT, 位置 TEXT)",
    u"CREATE TABLE 加货详细表 (时间 TEXT, 类型 TEXT, 商品名称 TEXT, 数量 INTEGER, 单价 NUMERIC, "
    u"库存量 INTEGER, 吧台实存 INTEGER, 经手 TEXT)",
    u"CREATE TABLE 交班状态表 (真实ID TEXT, 时间 TEXT, 时段 TEXT, 用户名 TEXT, 网费 NUMERIC, 点卡 NUMERIC, "
    u"金额 NUMERIC, 备注 TEXT)",
    u"CREATE TABLE 交班情况表 (真实ID TEXT, 类型 TEXT, 商品名称 TEXT, 入货 INTEGER, 库存 INTEGER, 加货 INTEGER, "
    u"吧台 INTEGER, 数量 INTEGER, 单价 NUMERIC, 小计 NUMERIC)",
    u"CREATE TABLE 员工表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 用户名 TEXT, 密码 TEXT, 电话号码 TEXT, "
    u"身份证号码 TEXT, 上班时间 TEXT, 权限 TEXT)",
    u"CREATE TABLE 信息表 (ID TEXT, 用户名 TEXT, 密码 TEXT, 时间 TEXT, 金额 TEXT)",
    u"CREATE INDEX 销售明细表_时间 ON 销售明细表 (时间)",
    u"CREATE INDEX 入货详细表_时间 ON 入货详细表 (时间)",
    u"CREATE INDEX 加货详细表_时间 ON 加货详细表 (时间)",
    u"CREATE INDEX 交班状态表_时间 ON 交班状态表 (时间)",
    u"CREATE UNIQUE INDEX 交班状态表_唯一ID ON 交班状态表 (真实ID)",
    u"CREATE INDEX 交班情况表_真实ID ON 交班情况表 (真实ID)",
};

const QStringList kTables = {u"销售主表"_s,   u"销售明细表"_s, u"入货详细表"_s, u"加货详细表"_s,
                             u"交班状态表"_s, u"交班情况表"_s, u"员工表"_s,     u"信息表"_s};

const QString kOwner = u"BOSS"_s;

// The columns of each table, read from the schema above ("CREATE TABLE name (column TYPE …, …)").
QHash<QString, QStringList> schemaColumns()
{
    QHash<QString, QStringList> columns;
    for (const char16_t* statement : kSchema) {
        const QString sql = QString::fromUtf16(statement);
        if (!sql.startsWith(u"CREATE TABLE "_s))
            continue;
        const qsizetype open = sql.indexOf(u'(');
        const QString table = sql.mid(13, open - 13).trimmed();
        const QStringList parts = sql.mid(open + 1, sql.lastIndexOf(u')') - open - 1).split(u',');
        for (const QString& part : parts)
            columns[table] << part.trimmed().section(u' ', 0, 0);
    }
    return columns;
}

QString newConnectionName()
{
    return u"shop-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// ---------------------------------------------------------------- opening and creation

ShopDatabase::ShopDatabase(QString path, QString connection)
    : m_path(std::move(path)), m_connection(std::move(connection))
{
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    m_db.setDatabaseName(m_path);
}

ShopDatabase::~ShopDatabase()
{
    close();
}

void ShopDatabase::close()
{
    if (m_connection.isEmpty())
        return;
    m_statements.clear();
    for (sqlite3_stmt* statement : std::as_const(m_articleStatements))
        sqlite3_finalize(statement);
    m_articleStatements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool ShopDatabase::reopen()
{
    if (m_db.isOpen())
        return true;
    close();
    m_sqlite = nullptr;
    if (!QFileInfo(m_path).isFile())
        return false;
    m_connection = newConnectionName();
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    m_db.setDatabaseName(m_path);
    if (!m_db.open() || !isShopDatabase() || !configure()) {
        qWarning("store: cannot reopen %s", qPrintable(m_path));
        close();
        return false;
    }
    upgrade();
    return true;
}

bool ShopDatabase::configure()
{
    QSqlQuery q(m_db);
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
}

bool ShopDatabase::isShopDatabase()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT name FROM sqlite_master WHERE type='table'"_s))
        return false;
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    for (const QString& table : kTables)
        if (!found.contains(table))
            return false;
    return true;
}

std::unique_ptr<ShopDatabase> ShopDatabase::open(const QString& path, OpenError* error, Access access)
{
    auto fail = [error](OpenError e) {
        if (error)
            *error = e;
        return nullptr;
    };
    if (!QFileInfo(path).isFile())
        return fail(OpenError::Missing);
    std::unique_ptr<ShopDatabase> db(new ShopDatabase(path, newConnectionName()));
    const bool readOnly = access == Access::ReadOnly;
    if (readOnly)
        db->m_db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!db->m_db.open() || !db->isShopDatabase() || (!readOnly && !db->configure()))
        return fail(OpenError::NotAShop);
    if (!readOnly)
        db->upgrade();
    if (error)
        *error = OpenError::None;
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
                if (q.exec(u"SELECT name FROM sqlite_master WHERE type='table'"_s))
                    while (q.next())
                        found << q.value(0).toString();
                for (const QString& table : kTables)
                    if (!found.contains(table))
                        problem = u"缺少数据表 "_s + table;
            }
            // Every table needs every column the program reads or writes; more columns may follow.
            static const QHash<QString, QStringList> expected = schemaColumns();
            for (qsizetype t = 0; problem.isEmpty() && t < kTables.size(); ++t) {
                const QString& table = kTables[t];
                QStringList found;
                q.prepare(u"SELECT name FROM pragma_table_info(?)"_s);
                q.addBindValue(table);
                if (!q.exec())
                    problem = u"无法读取数据表 "_s + table + u": "_s + q.lastError().text();
                while (q.next())
                    found << q.value(0).toString();
                q.finish();
                for (const QString& column : expected.value(table))
                    if (problem.isEmpty() && !found.contains(column))
                        problem = u"数据表 "_s + table + u" 缺少列 "_s + column;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem.isEmpty() || fail(problem);
}

bool ShopDatabase::create(const QString& path, const NewShop& shop, QString* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = u"file exists: "_s + path;
        return false;
    }
    const QString ownerHash = passwords::hash(shop.ownerPassword);
    ShopDatabase db(path, newConnectionName());
    bool ok = db.m_db.open() && db.configure();
    if (ok) {
        Transaction tx(db);
        for (const char16_t* sql : kSchema)
            ok = ok && db.exec(u"create schema", QString::fromUtf16(sql));
        const QString insert = u"INSERT INTO 信息表 (ID,用户名,密码,时间,金额) VALUES (?,?,?,?,?)"_s;
        ok = ok && db.exec(u"create info row 1", insert,
                           {u"1"_s, shop.firstOnDuty, QString(u""_s), dateTimeText(shop.start), QString(u""_s)});
        ok = ok && db.exec(u"create info row 2", insert,
                           {u"2"_s, QString(u""_s), QString(u""_s), QString(u""_s), shop.shopName});
        ok = ok && !ownerHash.isEmpty() &&
             db.exec(u"create boss row", insert, {u"3"_s, kOwner, ownerHash, QString(u""_s), QString(u""_s)});
        ok = ok && tx.commit();
    }
    if (!ok && error)
        *error = db.m_db.lastError().text();
    db.close();
    if (!ok)
        QFile::remove(path);
    return ok;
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
}

bool ShopDatabase::exec(QStringView operation, const QString& sql, const QVariantList& values)
{
    bool ok = !faulted(operation) && usable();
    if (ok) {
        QSqlQuery* q = prepared(operation, sql);
        ok = q != nullptr;
        if (ok) {
            for (qsizetype i = 0; i < values.size(); ++i)
                q->bindValue(static_cast<int>(i), values[i]);
            ok = q->exec();
            if (!ok)
                qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q->lastError().text()));
            q->finish();
        }
    }
    if (!ok)
        failStatement();
    return ok;
}

bool ShopDatabase::eachRow(QStringView operation, const QString& sql, const QVariantList& values,
                           const std::function<void(const QSqlQuery&)>& row)
{
    QSqlQuery* q = faulted(operation) || !usable() ? nullptr : prepared(operation, sql);
    if (!q) {
        failStatement();
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        q->bindValue(static_cast<int>(i), values[i]);
    if (!q->exec()) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q->lastError().text()));
        q->finish();
        failStatement();
        return false;
    }
    while (q->next())
        row(*q);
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
    } else if (m_db.m_began) {
        m_db.m_db.rollback();
        m_db.m_began = false;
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
    if (!began)
        return false;
    if (m_db.m_failedInTransaction || m_db.faulted(u"commit") || !m_db.m_db.commit()) {
        m_db.m_db.rollback();
        return false;
    }
    return true;
}

bool ShopDatabase::limitGrowthForTests(int pages)
{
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
    // VACUUM INTO writes a consistent snapshot even while the WAL holds unmerged pages. It refuses
    // an existing target, so it writes a temporary file that is then renamed over the target.
    const QString temporary = target + u".part"_s;
    QFile::remove(temporary);
    QSqlQuery q(m_db);
    if (!q.prepare(u"VACUUM INTO ?"_s))
        return fail(q.lastError().text());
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
