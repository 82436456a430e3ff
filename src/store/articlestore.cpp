/*
 * Reads and writes the article rows of 销售主表 and their per-article figures. Reads go through
 * readArticles, which on a server builds one SELECT with an optional row lock and on a file steps
 * a cached SQLite statement directly. Writes to one row go through updateByKey, which insists that
 * a row was changed, and then through noteArticle, so a write that succeeds records its article ID
 * for the change notices. Writes over all rows use noteAllArticles instead. Deletes that also
 * touch the barcode table run in a Transaction, with the barcodes removed first.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

// The column order here is the order readArticles reads. Column 0 is the ID and columns 1 to 12
// fill the Article fields in the order of its field array, so a column added or moved here must be
// matched there.
const QString kArticleColumns = u"ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价"_s;

} // namespace

// ---------------------------------------------------------------- updates by key

bool ShopDatabase::updateByKey(QStringView operation, const QString& sql, const QVariantList& values)
{
    if (faulted(operation) || !usable()) {
        failStatement();
        return false;
    }
    // RETURNING gives a row for each row changed, alike on a file and on a server. The statement
    // runs once: a write is never repeated on a new connection, as it may have been done already.
    qsizetype changed = 0;
    // The rows are counted through the appended RETURNING 1, so the sql passed in must be a single
    // UPDATE or DELETE that can take a RETURNING clause.
    if (!eachRowOnce(operation, sql + u" RETURNING 1"_s, values, [&changed](const QSqlQuery&) { ++changed; }))
        return false;
    // A key that matches nothing, such as an ID already deleted, leaves changed at 0 and is
    // reported as a failure. Callers that pass this result to noteArticle therefore never note an
    // article that was not written.
    if (changed == 0) {
        qWarning("store: %s changed no row", qPrintable(operation.toString()));
        failStatement();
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
    // On a server the rows are read through readServerArticles; everything below this branch works
    // only on the file's SQLite handle.
    if (onServer()) {
        // A booking that reads an article writes its figures back: the row stays locked until the
        // booking ends, so that another program's booking cannot change it in between.
        const QString lock = m_depth > 0 && !m_readOnly ? dialect::rowLock(m_engine) : QString();
        return readServerArticles(operation, u"SELECT "_s + kArticleColumns + u" FROM 销售主表 "_s + condition + lock,
                                  values);
    }
    if (faulted(operation) || !usable()) {
        failStatement();
        return rows;
    }
    // Statements are cached per condition text. The reference lets the prepare below fill the map
    // slot directly, and a failed prepare resets the slot to null so the next call tries again.
    sqlite3_stmt*& statement = m_articleStatements[condition];
    if (!statement) {
        m_sqlite = fileHandle();
        const QByteArray sql = QString(u"SELECT "_s + kArticleColumns + u" FROM 销售主表 "_s + condition).toUtf8();
        if (!m_sqlite || sqlite3_prepare_v3(m_sqlite, sql.constData(), static_cast<int>(sql.size()),
                                            SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            qWarning("store: %s failed: %s", qPrintable(operation.toString()),
                     m_sqlite ? sqlite3_errmsg(m_sqlite) : "no SQLite handle");
            statement = nullptr;
            failStatement();
            return rows;
        }
    }
    // SQLite parameters count from 1, so values[0] binds to the first ?. Only a LongLong QVariant
    // binds as an integer: {id} from a qint64 does, while a QString type or name binds as text.
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement, i + 1, values[i].toLongLong());
        } else {
            const QByteArray bytes = values[i].toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because bytes is destroyed at the end
            // of each loop turn.
            sqlite3_bind_text(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        }
    }
    // Turns one column into the text the Article fields hold: integers as decimal digits, reals
    // through numberText, NULL as an empty string and anything else as its UTF-8 text.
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
        // Column 0 went to id above, so field c is read from column c + 1.
        for (int c = 0; c < 12; ++c)
            *fields[c] = text(c + 1);
        rows.append(std::move(a));
    }
    // Any end other than SQLITE_DONE drops the rows read so far, so the caller gets an empty list
    // both for no match and for a failed read.
    if (step != SQLITE_DONE) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), sqlite3_errmsg(m_sqlite));
        rows.clear();
        failStatement();
    }
    // The reset and the clearing of bindings run on every path after the loop, so the cached
    // statement starts its next call unbound and from its first row.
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
    // ID is the only condition, so the first row is the article; an empty list means either no
    // such ID or a failed read.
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
    // If several articles share a type and name, ORDER BY ID makes the one with the lowest ID the
    // result.
    const auto rows = readArticles(u"articleByTypeAndName", u"WHERE 类型=? AND 商品名称=? ORDER BY ID"_s, {type, name});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

qint64 ShopDatabase::insertArticle(const ArticleDetails& d)
{
    if (faulted(u"insertArticle") || !usable()) {
        failStatement();
        return 0;
    }
    QSqlQuery q(m_db);
    q.prepare(u"INSERT INTO 销售主表 (类型,商品名称,预设售价,警告,规格,备注) VALUES (?,?,?,?,?,?) RETURNING ID"_s);
    bind(q, {d.type, d.name, d.price, d.warning, d.spec, d.remark});
    // Without a returned row there is no new ID; every failure returns 0.
    if (!q.exec() || !q.next()) {
        qWarning("store: insertArticle failed: %s", qPrintable(q.lastError().text()));
        failStatement();
        return 0;
    }
    const qint64 id = q.value(0).toLongLong();
    // Ends the insert's result before noteArticle, which outside a booking may run the notice
    // statement on the same connection.
    q.finish();
    noteArticle(id, true);
    return id;
}

bool ShopDatabase::updateArticleDetails(qint64 id, const QString& price, qint64 warning, const QString& spec,
                                        const QString& remark)
{
    // The update's result is passed to noteArticle, which notes the ID only when the update
    // changed a row and returns that same result.
    return noteArticle(id, updateByKey(u"updateArticleDetails",
                                       u"UPDATE 销售主表 SET 预设售价=?, 警告=?, 规格=?, 备注=? WHERE ID=?"_s,
                                       {price, warning, spec, remark, id}));
}

bool ShopDatabase::setBarAndSold(qint64 id, qint64 bar, qint64 sold)
{
    return noteArticle(
        id, updateByKey(u"setBarAndSold", u"UPDATE 销售主表 SET 吧台=?, 销售数量=? WHERE ID=?"_s, {bar, sold, id}));
}

bool ShopDatabase::setWarehousePurchase(qint64 id, qint64 purchased, qint64 warehouse, const QString& purchasePrice)
{
    return noteArticle(id, updateByKey(u"setWarehousePurchase",
                                       u"UPDATE 销售主表 SET 进货=?, 库存=?, 入货单价=? WHERE ID=?"_s,
                                       {purchased, warehouse, purchasePrice, id}));
}

bool ShopDatabase::setBarPurchase(qint64 id, qint64 added, qint64 bar, const QString& purchasePrice)
{
    return noteArticle(id,
                       updateByKey(u"setBarPurchase", u"UPDATE 销售主表 SET 加货=?, 吧台=?, 入货单价=? WHERE ID=?"_s,
                                   {added, bar, purchasePrice, id}));
}

bool ShopDatabase::setTransfer(qint64 id, qint64 warehouse, qint64 added, qint64 bar)
{
    return noteArticle(id, updateByKey(u"setTransfer", u"UPDATE 销售主表 SET 库存=?, 加货=?, 吧台=? WHERE ID=?"_s,
                                       {warehouse, added, bar, id}));
}

bool ShopDatabase::addWarehousePurchase(qint64 id, double pieces, const QString& purchasePrice)
{
    return noteArticle(id, updateByKey(u"addWarehousePurchase",
                                       u"UPDATE 销售主表 SET 进货="_s + dialect::cutToWhole(m_engine, u"进货+?"_s) +
                                           u", 库存="_s + dialect::cutToWhole(m_engine, u"库存+?"_s) +
                                           u", 入货单价=? WHERE ID=?"_s,
                                       {pieces, pieces, purchasePrice, id}));
}

bool ShopDatabase::addBarPurchase(qint64 id, double pieces, const QString& purchasePrice)
{
    return noteArticle(id, updateByKey(u"addBarPurchase",
                                       u"UPDATE 销售主表 SET 加货="_s + dialect::cutToWhole(m_engine, u"加货+?"_s) +
                                           u", 吧台="_s + dialect::cutToWhole(m_engine, u"吧台+?"_s) +
                                           u", 入货单价=? WHERE ID=?"_s,
                                       {pieces, pieces, purchasePrice, id}));
}

bool ShopDatabase::moveToBar(qint64 id, double pieces)
{
    return noteArticle(id, updateByKey(u"moveToBar",
                                       u"UPDATE 销售主表 SET 库存=库存-?, 加货=加货+?, 吧台=吧台+? WHERE ID=?"_s,
                                       {pieces, pieces, pieces, id}));
}

bool ShopDatabase::lockArticles(QList<qint64> ids)
{
    // An empty lock text means the engine takes no row locks. Read-only connections skip locking
    // too, and both cases count as success.
    const QString lock = dialect::rowLock(m_engine);
    if (lock.isEmpty() || m_readOnly)
        return true;
    // The list is taken by value, then sorted and made unique here, so every caller locks rows in
    // ascending ID order and each row only once. Two bookings locking overlapping articles
    // therefore wait in the same order rather than on each other.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const qint64 id : std::as_const(ids))
        if (!eachRow(u"lockArticles", u"SELECT ID FROM 销售主表 WHERE ID=?"_s + lock, {id}, [](const QSqlQuery&) {}))
            return false;
    return true;
}

bool ShopDatabase::resetShiftCounters()
{
    // Clears the counters on every row, so all articles are noted as changed instead of a list of
    // IDs.
    return noteAllArticles(exec(u"resetShiftCounters", u"UPDATE 销售主表 SET 进货=0, 加货=0, 销售数量=0"_s));
}

bool ShopDatabase::deleteArticle(qint64 id)
{
    // The article's barcodes go with it, all or nothing.
    Transaction tx(*this);
    // The && stops at the first failure. When the barcodes cannot be deleted, the article row is
    // left alone and commit is never reached.
    const bool ok =
        deleteBarcodesOf(id) && noteArticle(id, exec(u"deleteArticle", u"DELETE FROM 销售主表 WHERE ID=?"_s, {id}));
    return ok && tx.commit();
}

bool ShopDatabase::deleteAllArticles()
{
    Transaction tx(*this);
    // As in deleteArticle, the article rows are only deleted once all barcodes are, and commit
    // runs only when both succeeded.
    const bool ok = deleteAllBarcodes() && noteAllArticles(exec(u"deleteAllArticles", u"DELETE FROM 销售主表"_s));
    return ok && tx.commit();
}

} // namespace tavrin
