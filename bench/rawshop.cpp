/*
 * Reads and writes the shop database through the SQLite C API with the store's own statements, and
 * turns each row into Article or SaleLine with the store's text of every value. The constructor
 * opens the connection and prepares the statements of a booking: the one-article read, the bar and
 * sold update, the sale and payment inserts, and BEGIN, COMMIT and ROLLBACK. Later calls bind,
 * step and reset those statements. Any failure in the constructor records the error and closes
 * everything, so isOpen turns false. The article list, the period read and lastSales prepare and
 * finalize their own statement on each call, and every failure leaves its message in m_error
 * through fail.
 */
#include "rawshop.h"

#include "store/numbertext.h"

#include <QByteArray>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The store's statements, word for word.
constexpr const char* kArticles =
    "SELECT ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价 FROM 销售主表 ORDER BY ID";
// Bound by ID and prepared once in the constructor, so each booking reuses it instead of preparing
// it again.
constexpr const char* kArticle =
    "SELECT ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价 FROM 销售主表 WHERE ID=?";
// BETWEEN includes both ends, so a sale stamped exactly at period.to is returned. rowid keeps
// sales with equal 时间 in insertion order.
constexpr const char* kSales =
    "SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 WHERE 时间 BETWEEN ? AND ? "
    "ORDER BY 时间, rowid";
// The parameters come in the order bar, sold, ID, and setBarAndSold binds them as 1, 2, 3.
constexpr const char* kSetBarAndSold = "UPDATE 销售主表 SET 吧台=?, 销售数量=? WHERE ID=?";
constexpr const char* kInsertSale =
    "INSERT INTO 销售明细表 (时间,类型,商品名称,数量,单价,总价,经手) VALUES (?,?,?,?,?,?,?)";
constexpr const char* kInsertPayment = "INSERT INTO 收款记录 (时间,经手,金额,收款方式,实收,找零) VALUES (?,?,?,?,?,?)";

// Keeps the rows whose rowid is above the highest rowid minus the count. With a highest rowid of
// 120 and a count of 3, that is rowids 118, 119 and 120. On an empty table max gives NULL, so no
// row matches.
constexpr const char* kLastSales = "SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 "
                                   "WHERE rowid > (SELECT max(rowid) FROM 销售明细表) - ? ORDER BY rowid";

// The store's text of a column value: nothing for NULL, plain number text for numbers, the text
// itself otherwise.
QString text(sqlite3_stmt* s, int column)
{
    // The value's stored type picks the conversion, not the declared column type. An integer 5
    // gives "5", and a real goes through numberText.
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
        return numberText(sqlite3_column_double(s, column));
    // Text and blobs land here. The byte count is passed so the conversion does not depend on a
    // terminating zero.
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    }
}

// A stock figure as the store reads it: a fraction is cut off, a text is read as a whole number.
qint64 whole(sqlite3_stmt* s, int column)
{
    // NULL counts as 0, and a text that is not a whole number also gives 0 through toLongLong.
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(s, column);
    case SQLITE_FLOAT:
        return wholeNumber(sqlite3_column_double(s, column));
    default:
        return text(s, column).toLongLong();
    }
}

// The date-time of a stored 时间 text, read as the store reads it.
QDateTime storedTime(QStringView t)
{
    // A text the store cannot parse gives a default, invalid QDateTime instead of failing the row.
    return parseStoreDateTimeText(t).value_or(QDateTime());
}

// The column indexes follow the SELECT list that kArticles and kArticle share; changing that list
// means changing these indexes.
Article readArticle(sqlite3_stmt* s)
{
    Article a;
    a.id = sqlite3_column_int64(s, 0);
    a.type = text(s, 1);
    a.name = text(s, 2);
    a.price = text(s, 3);
    a.warning = text(s, 4);
    a.spec = text(s, 5);
    a.remark = text(s, 6);
    a.warehouse = text(s, 7);
    a.bar = text(s, 8);
    a.sold = text(s, 9);
    a.purchased = text(s, 10);
    a.added = text(s, 11);
    a.purchasePrice = text(s, 12);
    return a;
}

SaleLine readSale(sqlite3_stmt* s)
{
    SaleLine l;
    l.timeText = text(s, 0);
    // time is derived from the same text, so timeText keeps the stored form even when it does not
    // parse.
    l.time = storedTime(l.timeText);
    l.type = text(s, 1);
    l.name = text(s, 2);
    // Quantity is the one field read as a number; every other field keeps the store's text.
    l.quantity = whole(s, 3);
    l.price = text(s, 4);
    l.total = text(s, 5);
    l.user = text(s, 6);
    return l;
}

// Binds a text as the store's driver does: a null QString as NULL. The bytes must stay alive
// until the statement is reset.
bool bind(sqlite3_stmt* s, int index, const QString& value, QByteArray& utf8)
{
    // Only a null QString binds NULL. An empty but non-null QString binds an empty text.
    if (value.isNull())
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    utf8 = value.toUtf8();
    // A nullptr destructor is SQLITE_STATIC, so SQLite does not copy the bytes. For that reason
    // the buffer belongs to the caller.
    return sqlite3_bind_text(s, index, utf8.constData(), static_cast<int>(utf8.size()), nullptr) == SQLITE_OK;
}

} // namespace

RawShop::RawShop(const QString& path)
{
    // The flags and pragmas of the store's connection, less the right to create the file (the store
    // never opens a missing file either).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    // A failed open can still leave a handle in m_db, so fail reads its message before closeAll
    // closes the handle.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        fail("open");
        closeAll();
        return;
    }
    // A step on a locked database waits up to 5000 ms before it reports busy.
    sqlite3_busy_timeout(m_db, 5000);
    // The && chain stops at the first failure and leaves the later statements null. closeAll can
    // still finalize them, because finalizing a null statement does nothing.
    const bool ok = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, kArticle, -1, &m_article, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, kSetBarAndSold, -1, &m_setBarAndSold, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, kInsertSale, -1, &m_insertSale, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, kInsertPayment, -1, &m_insertPayment, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, "BEGIN", -1, &m_begin, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, "COMMIT", -1, &m_commit, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, "ROLLBACK", -1, &m_rollback, nullptr) == SQLITE_OK;
    if (!ok) {
        fail("open");
        closeAll();
    }
}

RawShop::~RawShop()
{
    closeAll();
}

void RawShop::closeAll()
{
    // Every statement is finalized before the close, because sqlite3_close refuses a connection
    // that still has statements. Nulling each pointer makes the destructor's second call after a
    // failed open harmless.
    for (sqlite3_stmt** s :
         {&m_article, &m_setBarAndSold, &m_insertSale, &m_insertPayment, &m_begin, &m_commit, &m_rollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}

void RawShop::fail(const char* what)
{
    // Gives "what: message". Without a handle there is no SQLite message to read, so the fixed
    // text is used.
    m_error = QString::fromUtf8(what) + u": "_s + QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
}

bool RawShop::execute(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    // The reset comes right after the step, even a failed one, so the statement can be bound and
    // run again on the next call.
    sqlite3_reset(statement);
    // Only SQLITE_DONE counts, so a statement run here must return no rows. The error is labelled
    // with the statement's SQL text.
    if (rc != SQLITE_DONE) {
        fail(sqlite3_sql(statement));
        return false;
    }
    return true;
}

QList<Article> RawShop::articles()
{
    QList<Article> rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, kArticles, -1, &s, nullptr) != SQLITE_OK) {
        fail("articles");
        return rows;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        rows.append(readArticle(s));
    // Any end other than SQLITE_DONE records the error, yet the rows read so far are still
    // returned.
    if (rc != SQLITE_DONE)
        fail("articles");
    sqlite3_finalize(s);
    return rows;
}

QList<SaleLine> RawShop::sales(const Period& period)
{
    QList<SaleLine> rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, kSales, -1, &s, nullptr) != SQLITE_OK) {
        fail("sales");
        return rows;
    }
    QByteArray from;
    QByteArray to;
    // from and to hold the bound bytes until the finalize, as bind requires.
    if (bind(s, 1, storeDateTimeText(period.from), from) && bind(s, 2, storeDateTimeText(period.to), to)) {
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            rows.append(readSale(s));
        if (rc != SQLITE_DONE)
            fail("sales");
    } else {
        fail("sales");
    }
    sqlite3_finalize(s);
    return rows;
}

// An ID with no row returns an empty optional and sets no error. A failed read also returns empty,
// so only m_error tells the two apart.
std::optional<Article> RawShop::article(qint64 id)
{
    std::optional<Article> found;
    if (sqlite3_bind_int64(m_article, 1, id) != SQLITE_OK) {
        fail("article");
        return found;
    }
    const int rc = sqlite3_step(m_article);
    if (rc == SQLITE_ROW)
        found = readArticle(m_article);
    else if (rc != SQLITE_DONE)
        fail("article");
    // Only one step is taken; the reset readies the statement for the next ID.
    sqlite3_reset(m_article);
    return found;
}

bool RawShop::setBarAndSold(qint64 id, qint64 bar, qint64 sold)
{
    return sqlite3_bind_int64(m_setBarAndSold, 1, bar) == SQLITE_OK &&
           sqlite3_bind_int64(m_setBarAndSold, 2, sold) == SQLITE_OK &&
           sqlite3_bind_int64(m_setBarAndSold, 3, id) == SQLITE_OK && execute(m_setBarAndSold);
}

bool RawShop::insertSale(const SaleLine& l)
{
    // The six text parameters need six buffers that outlive execute. Quantity is bound as an
    // integer and needs none.
    QByteArray bytes[6];
    sqlite3_stmt* s = m_insertSale;
    return bind(s, 1, storeDateTimeText(l.time), bytes[0]) && bind(s, 2, l.type, bytes[1]) &&
           bind(s, 3, l.name, bytes[2]) && sqlite3_bind_int64(s, 4, l.quantity) == SQLITE_OK &&
           bind(s, 5, l.price, bytes[3]) && bind(s, 6, l.total, bytes[4]) && bind(s, 7, l.user, bytes[5]) && execute(s);
}

bool RawShop::insertPayment(const PaymentRecord& r)
{
    // Amount, tendered and change go as integers. Time, user and method go as text, each with its
    // own buffer.
    QByteArray bytes[3];
    sqlite3_stmt* s = m_insertPayment;
    return bind(s, 1, storeDateTimeText(r.time), bytes[0]) && bind(s, 2, r.user, bytes[1]) &&
           sqlite3_bind_int64(s, 3, r.amount) == SQLITE_OK && bind(s, 4, r.method, bytes[2]) &&
           sqlite3_bind_int64(s, 5, r.tendered) == SQLITE_OK && sqlite3_bind_int64(s, 6, r.change) == SQLITE_OK &&
           execute(s);
}

bool RawShop::begin()
{
    return execute(m_begin);
}

bool RawShop::commit()
{
    return execute(m_commit);
}

void RawShop::rollback()
{
    // The result is dropped, but a failed ROLLBACK still leaves its message in m_error.
    execute(m_rollback);
}

QList<SaleLine> RawShop::lastSales(int count)
{
    QList<SaleLine> rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, kLastSales, -1, &s, nullptr) != SQLITE_OK) {
        fail("lastSales");
        return rows;
    }
    // The count fills the single parameter of kLastSales, the number subtracted from the highest
    // rowid.
    sqlite3_bind_int(s, 1, count);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.append(readSale(s));
    sqlite3_finalize(s);
    return rows;
}

} // namespace tavrin::bench
