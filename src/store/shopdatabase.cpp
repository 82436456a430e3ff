#include "shopdatabase.h"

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
    u"CREATE INDEX 交班状态表_真实ID ON 交班状态表 (真实ID)",
    u"CREATE INDEX 交班情况表_真实ID ON 交班情况表 (真实ID)",
};

const QStringList kTables = {u"销售主表"_s,   u"销售明细表"_s, u"入货详细表"_s, u"加货详细表"_s,
                             u"交班状态表"_s, u"交班情况表"_s, u"员工表"_s,     u"信息表"_s};

const QString kOwner = u"BOSS"_s;

// The store's text of a value: numbers as plain number text, everything else as stored.
QString text(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return numberText(v.toDouble());
    return v.toString();
}

qint64 whole(const QVariant& v)
{
    return v.typeId() == QMetaType::Double ? wholeNumber(v.toDouble()) : v.toLongLong();
}

QVariantList bounds(const Period& p)
{
    return {storeDateTimeText(p.from), storeDateTimeText(p.to)};
}

// "and 类型=? [and 商品名称=?]" for an optional type and name filter.
QString typeFilter(const QString& type, const QString& name, QVariantList& values)
{
    QString sql;
    if (!type.isEmpty()) {
        sql += u" and 类型=?"_s;
        values << type;
        if (!name.isEmpty()) {
            sql += u" and 商品名称=?"_s;
            values << name;
        }
    }
    return sql;
}

QString newConnectionName()
{
    return u"shop-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QString kArticleColumns = u"ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价"_s;

HandoverRecord readHandover(const QSqlQuery& q)
{
    HandoverRecord r;
    r.id = text(q.value(0));
    r.timeText = text(q.value(1));
    r.time = parseStoreDateTimeText(r.timeText).value_or(QDateTime());
    r.period = text(q.value(2));
    r.user = text(q.value(3));
    r.fees = text(q.value(4));
    r.cards = text(q.value(5));
    r.goods = text(q.value(6));
    r.remark = text(q.value(7));
    return r;
}

const QString kHandoverColumns = u"真实ID,时间,时段,用户名,网费,点卡,金额,备注"_s;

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

bool ShopDatabase::configure()
{
    QSqlQuery q(m_db);
    // WAL with FULL sync: every commit is flushed to the log before it returns.
    return q.exec(u"PRAGMA journal_mode=WAL"_s) && q.exec(u"PRAGMA synchronous=FULL"_s);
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

std::unique_ptr<ShopDatabase> ShopDatabase::open(const QString& path, OpenError* error)
{
    auto fail = [error](OpenError e) {
        if (error)
            *error = e;
        return nullptr;
    };
    if (!QFileInfo(path).isFile())
        return fail(OpenError::Missing);
    std::unique_ptr<ShopDatabase> db(new ShopDatabase(path, newConnectionName()));
    if (!db->m_db.open() || !db->isShopDatabase() || !db->configure())
        return fail(OpenError::NotAShop);
    if (error)
        *error = OpenError::None;
    return db;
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

bool ShopDatabase::exec(QStringView operation, const QString& sql, const QVariantList& values)
{
    bool ok = !faulted(operation) && m_db.isOpen();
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
    if (!ok && m_depth > 0)
        m_failedInTransaction = true;
    return ok;
}

template <typename Row, typename Reader>
QList<Row> ShopDatabase::select(QStringView operation, const QString& sql, const QVariantList& values, Reader read)
{
    QList<Row> rows;
    if (faulted(operation) || !m_db.isOpen())
        return rows;
    QSqlQuery* q = prepared(operation, sql);
    if (!q)
        return rows;
    for (qsizetype i = 0; i < values.size(); ++i)
        q->bindValue(static_cast<int>(i), values[i]);
    if (!q->exec()) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(q->lastError().text()));
        return rows;
    }
    while (q->next())
        rows.append(read(*q));
    q->finish();
    return rows;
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
        m_open = m_db.m_db.transaction();
        if (!m_open) {
            m_db.m_failedInTransaction = true;
            qWarning("store: cannot begin a transaction: %s", qPrintable(m_db.m_db.lastError().text()));
        }
    } else {
        m_open = true;
    }
}

ShopDatabase::Transaction::~Transaction()
{
    if (!m_open)
        return;
    if (--m_db.m_depth == 0)
        m_db.m_db.rollback();
    else
        m_db.m_failedInTransaction = true;
}

bool ShopDatabase::Transaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    if (--m_db.m_depth > 0)
        return !m_db.m_failedInTransaction;
    if (m_db.m_failedInTransaction || m_db.faulted(u"commit") || !m_db.m_db.commit()) {
        m_db.m_db.rollback();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- 销售主表

QList<Article> ShopDatabase::readArticles(QStringView operation, const QString& condition, const QVariantList& values)
{
    // Every refill of the goods list reads all articles, thousands of rows of 13 values each, and
    // every booked line reads its article. The condition follows "FROM 销售主表"; whole numbers in
    // values are bound as integers, anything else as text. These rows are read straight from the connection's
    // SQLite handle with statements kept for the run: going through QVariant for each value doubled
    // the time of a refill.
    QList<Article> rows;
    if (faulted(operation) || !m_db.isOpen())
        return rows;
    sqlite3_stmt*& statement = m_articleStatements[condition];
    if (!statement) {
        const QVariant handle = m_db.driver()->handle();
        m_sqlite =
            handle.typeName() == QByteArrayView("sqlite3*") ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
        const QByteArray sql = QString(u"SELECT "_s + kArticleColumns + u" FROM 销售主表 "_s + condition).toUtf8();
        if (!m_sqlite || sqlite3_prepare_v3(m_sqlite, sql.constData(), static_cast<int>(sql.size()),
                                            SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            qWarning("store: %s failed: %s", qPrintable(operation.toString()),
                     m_sqlite ? sqlite3_errmsg(m_sqlite) : "no SQLite handle");
            statement = nullptr;
            return rows;
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement, i + 1, values[i].toLongLong());
        } else {
            const QByteArray bytes = values[i].toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        }
    }
    auto text = [statement](int column) -> QString {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return numberText(sqlite3_column_double(statement, column));
        case SQLITE_NULL:
            return {};
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                     sqlite3_column_bytes(statement, column));
        }
    };
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Article a;
        a.id = sqlite3_column_int64(statement, 0);
        QString* const fields[] = {&a.type,      &a.name, &a.price, &a.warning,   &a.spec,  &a.remark,
                                   &a.warehouse, &a.bar,  &a.sold,  &a.purchased, &a.added, &a.purchasePrice};
        for (int c = 0; c < 12; ++c)
            *fields[c] = text(c + 1);
        rows.append(std::move(a));
    }
    if (step != SQLITE_DONE) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), sqlite3_errmsg(m_sqlite));
        rows.clear();
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rows;
}

QList<Article> ShopDatabase::articles()
{
    return readArticles(u"articles", u"ORDER BY ID"_s, {});
}

std::optional<Article> ShopDatabase::article(qint64 id)
{
    const auto rows = readArticles(u"article", u"WHERE ID=?"_s, {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<Article> ShopDatabase::articlesOfType(const QString& type)
{
    return readArticles(u"articlesOfType", u"WHERE 类型=? ORDER BY ID"_s, {type});
}

std::optional<Article> ShopDatabase::articleByTypeAndName(const QString& type, const QString& name)
{
    const auto rows = readArticles(u"articleByTypeAndName", u"WHERE 类型=? AND 商品名称=? ORDER BY ID"_s, {type, name});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

qint64 ShopDatabase::insertArticle(const ArticleDetails& d)
{
    if (faulted(u"insertArticle") || !m_db.isOpen())
        return 0;
    QSqlQuery q(m_db);
    q.prepare(u"INSERT INTO 销售主表 (类型,商品名称,预设售价,警告,规格,备注) VALUES (?,?,?,?,?,?)"_s);
    for (const QVariant& v : QVariantList{d.type, d.name, d.price, d.warning, d.spec, d.remark})
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("store: insertArticle failed: %s", qPrintable(q.lastError().text()));
        if (m_depth > 0)
            m_failedInTransaction = true;
        return 0;
    }
    return q.lastInsertId().toLongLong();
}

bool ShopDatabase::updateArticleDetails(qint64 id, const QString& price, qint64 warning, const QString& spec,
                                        const QString& remark)
{
    return exec(u"updateArticleDetails", u"UPDATE 销售主表 SET 预设售价=?, 警告=?, 规格=?, 备注=? WHERE ID=?"_s,
                {price, warning, spec, remark, id});
}

bool ShopDatabase::setBarAndSold(qint64 id, qint64 bar, qint64 sold)
{
    return exec(u"setBarAndSold", u"UPDATE 销售主表 SET 吧台=?, 销售数量=? WHERE ID=?"_s, {bar, sold, id});
}

bool ShopDatabase::setWarehousePurchase(qint64 id, qint64 purchased, qint64 warehouse, const QString& purchasePrice)
{
    return exec(u"setWarehousePurchase", u"UPDATE 销售主表 SET 进货=?, 库存=?, 入货单价=? WHERE ID=?"_s,
                {purchased, warehouse, purchasePrice, id});
}

bool ShopDatabase::setBarPurchase(qint64 id, qint64 added, qint64 bar, const QString& purchasePrice)
{
    return exec(u"setBarPurchase", u"UPDATE 销售主表 SET 加货=?, 吧台=?, 入货单价=? WHERE ID=?"_s,
                {added, bar, purchasePrice, id});
}

bool ShopDatabase::setTransfer(qint64 id, qint64 warehouse, qint64 added, qint64 bar)
{
    return exec(u"setTransfer", u"UPDATE 销售主表 SET 库存=?, 加货=?, 吧台=? WHERE ID=?"_s,
                {warehouse, added, bar, id});
}

bool ShopDatabase::resetShiftCounters()
{
    return exec(u"resetShiftCounters", u"UPDATE 销售主表 SET 进货=0, 加货=0, 销售数量=0"_s);
}

bool ShopDatabase::deleteArticle(qint64 id)
{
    return exec(u"deleteArticle", u"DELETE FROM 销售主表 WHERE ID=?"_s, {id});
}

bool ShopDatabase::deleteAllArticles()
{
    return exec(u"deleteAllArticles", u"DELETE FROM 销售主表"_s);
}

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
    const QString sql = u"SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?"_s +
                        typeFilter(type, name, values) + u" ORDER BY 时间, rowid"_s;
    return select<SaleLine>(u"sales", sql, values, [](const QSqlQuery& q) {
        SaleLine l;
        l.timeText = text(q.value(0));
        l.time = parseStoreDateTimeText(l.timeText).value_or(QDateTime());
        l.type = text(q.value(1));
        l.name = text(q.value(2));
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
    return sum(u"salesQuantity",
               u"SELECT sum(数量) FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?"_s + typeFilter(type, name, values),
               values);
}

bool ShopDatabase::deleteAllSales()
{
    return exec(u"deleteAllSales", u"DELETE FROM 销售明细表"_s);
}

// ---------------------------------------------------------------- 入货详细表

bool ShopDatabase::insertPurchase(const PurchaseLine& l)
{
    return exec(u"insertPurchase",
                u"INSERT INTO 入货详细表 (时间,类型,商品名称,单价,数量,总价,经手,位置) VALUES (?,?,?,?,?,?,?,?)"_s,
                {storeDateTimeText(l.time), l.type, l.name, l.unitPrice, l.quantity, l.total, l.user, l.location});
}

QList<PurchaseLine> ShopDatabase::purchases(const Period& period, const QString& type, const QString& name)
{
    QVariantList values = bounds(period);
    const QString sql =
        u"SELECT 时间,类型,商品名称,单价,数量,总价,经手,位置 FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s +
        typeFilter(type, name, values) + u" ORDER BY 时间, rowid"_s;
    return select<PurchaseLine>(u"purchases", sql, values, [](const QSqlQuery& q) {
        PurchaseLine l;
        l.timeText = text(q.value(0));
        l.time = parseStoreDateTimeText(l.timeText).value_or(QDateTime());
        l.type = text(q.value(1));
        l.name = text(q.value(2));
        l.unitPrice = text(q.value(3));
        l.quantity = whole(q.value(4));
        l.total = text(q.value(5));
        l.user = text(q.value(6));
        l.location = text(q.value(7));
        return l;
    });
}

double ShopDatabase::purchasesTotal(const Period& period)
{
    return sum(u"purchasesTotal", u"SELECT sum(总价) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s, bounds(period));
}

double ShopDatabase::purchasesQuantity(const Period& period)
{
    return sum(u"purchasesQuantity", u"SELECT sum(数量) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s, bounds(period));
}

bool ShopDatabase::deleteAllPurchases()
{
    return exec(u"deleteAllPurchases", u"DELETE FROM 入货详细表"_s);
}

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
    return select<TransferLine>(
        u"transfers",
        u"SELECT 时间,类型,商品名称,数量,单价,库存量,吧台实存,经手 FROM 加货详细表 WHERE 时间 BETWEEN ? AND ? "
        u"ORDER BY 时间, rowid"_s,
        bounds(period), [](const QSqlQuery& q) {
            TransferLine l;
            l.timeText = text(q.value(0));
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

bool ShopDatabase::deleteAllTransfers()
{
    return exec(u"deleteAllTransfers", u"DELETE FROM 加货详细表"_s);
}

// ---------------------------------------------------------------- 交班状态表 / 交班情况表

bool ShopDatabase::insertHandoverRecord(const HandoverRecord& r)
{
    return exec(u"insertHandoverRecord",
                u"INSERT INTO 交班状态表 (真实ID,时间,时段,用户名,网费,点卡,金额,备注) VALUES (?,?,?,?,?,?,?,?)"_s,
                {r.id, storeDateTimeText(r.time), r.period, r.user, r.fees, r.cards, r.goods, r.remark});
}

std::optional<HandoverRecord> ShopDatabase::handoverRecord(const QString& id)
{
    const auto rows = select<HandoverRecord>(
        u"handoverRecord", u"SELECT "_s + kHandoverColumns + u" FROM 交班状态表 WHERE 真实ID=? ORDER BY rowid"_s, {id},
        readHandover);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<HandoverRecord> ShopDatabase::handoverRecords(const Period& period, const QString& user)
{
    QVariantList values = bounds(period);
    QString sql = u"SELECT "_s + kHandoverColumns + u" FROM 交班状态表 WHERE 时间 BETWEEN ? AND ?"_s;
    if (!user.isEmpty()) {
        sql += u" AND 用户名=?"_s;
        values << user;
    }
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
    return select<HandoverSnapshot>(
        u"snapshots",
        u"SELECT 真实ID,类型,商品名称,入货,库存,加货,吧台,数量,单价,小计 FROM 交班情况表 WHERE 真实ID=? ORDER BY rowid"_s,
        {handoverId}, [](const QSqlQuery& q) {
            HandoverSnapshot s;
            s.id = text(q.value(0));
            s.type = text(q.value(1));
            s.name = text(q.value(2));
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

// ---------------------------------------------------------------- 员工表

QList<StaffMember> ShopDatabase::staff()
{
    return select<StaffMember>(u"staff", u"SELECT "_s + kStaffColumns + u" FROM 员工表 ORDER BY ID"_s, {}, readStaff);
}

std::optional<StaffMember> ShopDatabase::staffMember(const QString& name)
{
    const auto rows = select<StaffMember>(
        u"staffMember", u"SELECT "_s + kStaffColumns + u" FROM 员工表 WHERE 用户名=? ORDER BY ID"_s, {name}, readStaff);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool ShopDatabase::insertStaff(const QString& name, const QString& password, const QString& phone,
                               const QString& idCard, const QString& startDate)
{
    const QString hash = passwords::hash(password);
    if (hash.isEmpty())
        return false;
    return exec(u"insertStaff",
                u"INSERT INTO 员工表 (用户名,密码,电话号码,身份证号码,上班时间,权限) VALUES (?,?,?,?,?,?)"_s,
                {name, hash, phone, idCard, startDate, allDeniedFlags()});
}

bool ShopDatabase::setStaffPassword(const QString& name, const QString& password)
{
    const QString hash = passwords::hash(password);
    if (hash.isEmpty())
        return false;
    return exec(u"setStaffPassword", u"UPDATE 员工表 SET 密码=? WHERE 用户名=?"_s, {hash, name});
}

bool ShopDatabase::setStaffFlags(const QString& name, const QString& flags)
{
    return exec(u"setStaffFlags", u"UPDATE 员工表 SET 权限=? WHERE 用户名=?"_s, {flags, name});
}

bool ShopDatabase::deleteStaff(qint64 id)
{
    return exec(u"deleteStaff", u"DELETE FROM 员工表 WHERE ID=?"_s, {id});
}

bool ShopDatabase::deleteAllStaff()
{
    return exec(u"deleteAllStaff", u"DELETE FROM 员工表"_s);
}

bool ShopDatabase::verifyStaffPassword(const QString& name, const QString& typed)
{
    const auto member = staffMember(name);
    return member && passwords::verify(member->passwordHash, typed);
}

// ---------------------------------------------------------------- 信息表

std::optional<CurrentShiftRow> ShopDatabase::currentShift()
{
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
    return exec(u"setNotes", u"UPDATE 信息表 SET 金额=? WHERE ID='1'"_s, {notes});
}

bool ShopDatabase::setCurrentShift(const QString& startText, const QString& handoverId, const QString& onDuty)
{
    return exec(u"setCurrentShift", u"UPDATE 信息表 SET 时间=?, 密码=?, 用户名=? WHERE ID='1'"_s,
                {startText, handoverId, onDuty});
}

bool ShopDatabase::setOwnerPassword(const QString& password)
{
    const QString hash = passwords::hash(password);
    if (hash.isEmpty())
        return false;
    return exec(u"setOwnerPassword", u"UPDATE 信息表 SET 密码=? WHERE 用户名=?"_s, {hash, kOwner});
}

bool ShopDatabase::verifyOwnerPassword(const QString& typed)
{
    const auto rows = select<QString>(u"ownerPassword", u"SELECT 密码 FROM 信息表 WHERE 用户名=? ORDER BY rowid"_s,
                                      {kOwner}, [](const QSqlQuery& q) { return text(q.value(0)); });
    return !rows.isEmpty() && passwords::verify(rows.first(), typed);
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
