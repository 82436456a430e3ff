/*
 * Runs the store's statements on a PostgreSQL server through libpq alone, giving a baseline
 * without the store's driver. The constructor parses the address, connects with the store's
 * connection options and makes the store's session setting. The statements in kStatements are
 * prepared by name on their first execute and then run with text parameters. Rows turns each
 * result value into what the store would read, by the column's type OID, and feeds Article and
 * SaleLine. Each failure stores a message through fail, and a failed constructor leaves m_db null,
 * so later calls report not connected or return false or nothing.
 */
#include "rawpg.h"

#include "store/dialect.h"
#include "store/numbertext.h"

#include <QByteArray>

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The store's statements, word for word, with numbered marks.
constexpr const char* kArticles =
    "SELECT ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价 FROM 销售主表 ORDER BY ID";
// FOR UPDATE locks the article row until the caller's transaction ends, so it is meant to run
// between begin and commit.
constexpr const char* kArticle =
    "SELECT ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价 "
    "FROM 销售主表 WHERE ID=$1 FOR UPDATE";
// BETWEEN includes both ends, so a sale at exactly period.to is returned.
constexpr const char* kSales =
    "SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 WHERE 时间 BETWEEN $1 AND $2 ORDER BY 时间, rowid";
constexpr const char* kSetBarAndSold = "UPDATE 销售主表 SET 吧台=$1, 销售数量=$2 WHERE ID=$3";
constexpr const char* kInsertSale =
    "INSERT INTO 销售明细表 (时间,类型,商品名称,数量,单价,总价,经手) VALUES ($1,$2,$3,$4,$5,$6,$7)";
constexpr const char* kInsertPayment =
    "INSERT INTO 收款记录 (时间,经手,金额,收款方式,实收,找零) VALUES ($1,$2,$3,$4,$5,$6)";

// The statements RawServer prepares, by RawServer::Statement: the text and the number of marks.
struct StatementText {
    // The name under which the statement is prepared on the server; PQexecPrepared finds it by
    // this name.
    const char* name;
    const char* sql;
    // Passed both to PQprepare and as the count of values to PQexecPrepared, so it must equal the
    // number of $ marks in sql.
    int parameters;
};
// execute indexes this array by the Statement value, so the entries must stay in that enum's
// order.
constexpr StatementText kStatements[] = {{"articles", kArticles, 0},     {"article", kArticle, 1},
                                         {"sales", kSales, 2},           {"setBarAndSold", kSetBarAndSold, 3},
                                         {"insertSale", kInsertSale, 7}, {"insertPayment", kInsertPayment, 6}};

// Not prepared: lastSales sends it with PQexecParams each time, newest rows first.
constexpr const char* kLastSales =
    "SELECT 时间,类型,商品名称,数量,单价,总价,经手 FROM 销售明细表 ORDER BY rowid DESC LIMIT $1";

// The type OIDs of the server's whole numbers and of NUMERIC and the floating types.
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

// Whole is the first enumerator, so a column left unclassified reads as Whole.
enum class Kind { Whole, Number, Text };

// std::from_chars ignores the locale and leaves d at 0 when the text is not a number; for example,
// "12.50" gives 12.5.
double toDouble(const char* value, int length)
{
    double d = 0;
    std::from_chars(value, value + length, d);
    return d;
}

// The rows of one result, each value read as the store reads it: nothing for NULL, plain number
// text for numbers, the text itself otherwise.
class Rows {
public:
    explicit Rows(PGresult* result) : m_result(result)
    {
        // Only the first 13 columns are classified, which is the width of the article select list;
        // text and whole must not be asked for a column past that.
        const int columns = std::min(PQnfields(result), static_cast<int>(m_kinds.size()));
        for (int c = 0; c < columns; ++c) {
            switch (PQftype(result, c)) {
            case kInt2:
            case kInt4:
            case kInt8:
                m_kinds[static_cast<std::size_t>(c)] = Kind::Whole;
                break;
            case kNumeric:
            case kFloat4:
            case kFloat8:
                m_kinds[static_cast<std::size_t>(c)] = Kind::Number;
                break;
            default:
                m_kinds[static_cast<std::size_t>(c)] = Kind::Text;
            }
        }
    }

    int count() const { return PQntuples(m_result); }

    QString text(int row, int column) const
    {
        // A NULL gives a null QString rather than an empty one.
        if (PQgetisnull(m_result, row, column))
            return {};
        const char* value = PQgetvalue(m_result, row, column);
        const int length = PQgetlength(m_result, row, column);
        switch (m_kinds[static_cast<std::size_t>(column)]) {
        case Kind::Whole:
            // Whole numbers arrive as plain digits, so Latin-1 is enough and the text is kept as
            // it is.
            return QString::fromLatin1(value, length);
        case Kind::Number:
            return numberText(toDouble(value, length));
        case Kind::Text:
            break;
        }
        return QString::fromUtf8(value, length);
    }

    // A stock figure as the store reads it: a fraction is cut off, a text is read as a whole number.
    qint64 whole(int row, int column) const
    {
        if (PQgetisnull(m_result, row, column))
            return 0;
        const char* value = PQgetvalue(m_result, row, column);
        const int length = PQgetlength(m_result, row, column);
        switch (m_kinds[static_cast<std::size_t>(column)]) {
        case Kind::Whole: {
            qint64 n = 0;
            // A value that does not parse leaves n at 0.
            std::from_chars(value, value + length, n);
            return n;
        }
        case Kind::Number:
            return wholeNumber(toDouble(value, length));
        case Kind::Text:
            break;
        }
        // toLongLong gives 0 for any text that is not a whole number.
        return QString::fromUtf8(value, length).toLongLong();
    }

    // The column positions follow the select list of kArticles and kArticle.
    Article article(int row) const
    {
        Article a;
        a.id = whole(row, 0);
        a.type = text(row, 1);
        a.name = text(row, 2);
        a.price = text(row, 3);
        a.warning = text(row, 4);
        a.spec = text(row, 5);
        a.remark = text(row, 6);
        a.warehouse = text(row, 7);
        a.bar = text(row, 8);
        a.sold = text(row, 9);
        a.purchased = text(row, 10);
        a.added = text(row, 11);
        a.purchasePrice = text(row, 12);
        return a;
    }

    // The column positions follow kSales and kLastSales. A time that does not parse becomes an
    // invalid QDateTime.
    SaleLine sale(int row) const
    {
        SaleLine l;
        l.timeText = text(row, 0);
        l.time = parseStoreDateTimeText(l.timeText).value_or(QDateTime());
        l.type = text(row, 1);
        l.name = text(row, 2);
        l.quantity = whole(row, 3);
        l.price = text(row, 4);
        l.total = text(row, 5);
        l.user = text(row, 6);
        return l;
    }

private:
    // Not owned: the caller clears the result after reading from it.
    PGresult* m_result;
    std::array<Kind, 13> m_kinds{};
};

// A text parameter: its UTF-8 bytes, or NULL for an empty text.
class Text {
public:
    explicit Text(const QString& text) : m_bytes(text.toUtf8()) {}
    // A null pointer is how libpq sends SQL NULL, so an empty QString is stored as NULL.
    const char* value() const { return m_bytes.isEmpty() ? nullptr : m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

void ignoreNotice(void*, const char*) {}

} // namespace

RawServer::RawServer(const QString& address)
{
    QString why;
    const std::optional<dialect::ServerAddress> server = dialect::parseServerAddress(address, &why);
    if (!server) {
        m_error = u"address: "_s + why;
        return;
    }
    // The connection options of the address, as the store hands them to its driver.
    std::vector<QByteArray> keys = {"host", "port", "user", "dbname", "client_encoding", "application_name"};
    std::vector<QByteArray> values = {server->host.toUtf8(),
                                      QByteArray::number(server->port),
                                      server->user.toUtf8(),
                                      server->database.toUtf8(),
                                      "UTF8",
                                      "tavrin_bench"};
    // Each option is "key=value", split at ';'. section(u'=', 1) keeps everything after the first
    // '=', so a value may itself hold '='; for example, "sslmode=require;connect_timeout=5" adds
    // two pairs.
    for (const QString& option : server->options.split(u';', Qt::SkipEmptyParts)) {
        keys.push_back(option.section(u'=', 0, 0).toUtf8());
        values.push_back(option.section(u'=', 1).toUtf8());
    }
    std::vector<const char*> keyPointers;
    std::vector<const char*> valuePointers;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    // PQconnectdbParams reads both lists up to a null entry. The pointers point into keys and
    // values, which live until the call returns.
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    m_db = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
    // libpq returns a connection object even when connecting fails, so fail must read its message
    // before PQfinish frees it.
    if (PQstatus(m_db) != CONNECTION_OK) {
        fail("connect");
        PQfinish(m_db);
        m_db = nullptr;
        return;
    }
    // The server's notices ("does not exist, skipping") are of no interest here.
    PQsetNoticeProcessor(m_db, ignoreNotice, nullptr);
    // The session setting the store makes on its connection.
    if (!run("SET lock_timeout = '30s'")) {
        PQfinish(m_db);
        m_db = nullptr;
    }
}

RawServer::~RawServer()
{
    if (m_db)
        PQfinish(m_db);
}

void RawServer::fail(const char* what)
{
    // A null handle is reported as out of memory, the case in which libpq returns no connection
    // object.
    m_error = QString::fromUtf8(what) + u": "_s +
              (m_db ? QString::fromUtf8(PQerrorMessage(m_db)).trimmed() : u"out of memory"_s);
}

// Prepares each statement once per connection, on first use. A failed prepare leaves its flag
// false, so the next call tries again. A result whose status is not expected is cleared and null
// is returned. Otherwise the caller owns the result and must PQclear it.
PGresult* RawServer::execute(Statement statement, const char* const* values, int expected)
{
    if (!m_db) {
        m_error = u"not connected"_s;
        return nullptr;
    }
    const StatementText& text = kStatements[statement];
    if (!m_prepared[statement]) {
        PGresult* prepared = PQprepare(m_db, text.name, text.sql, text.parameters, nullptr);
        m_prepared[statement] = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!m_prepared[statement]) {
            fail(text.name);
            return nullptr;
        }
    }
    // values must hold text.parameters entries, or be null when there are none.
    PGresult* result = PQexecPrepared(m_db, text.name, text.parameters, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != expected) {
        fail(text.name);
        PQclear(result);
        return nullptr;
    }
    return result;
}

// A failure returns an empty list, which only m_error tells apart from an empty table.
QList<Article> RawServer::articles()
{
    QList<Article> rows;
    PGresult* result = execute(ReadArticles, nullptr, PGRES_TUPLES_OK);
    if (!result)
        return rows;
    const Rows read(result);
    rows.reserve(read.count());
    for (int r = 0; r < read.count(); ++r)
        rows.append(read.article(r));
    PQclear(result);
    return rows;
}

QList<SaleLine> RawServer::sales(const Period& period)
{
    QList<SaleLine> rows;
    const Text from(storeDateTimeText(period.from));
    const Text to(storeDateTimeText(period.to));
    const char* const values[] = {from.value(), to.value()};
    PGresult* result = execute(ReadSales, values, PGRES_TUPLES_OK);
    if (!result)
        return rows;
    const Rows read(result);
    rows.reserve(read.count());
    for (int r = 0; r < read.count(); ++r)
        rows.append(read.sale(r));
    PQclear(result);
    return rows;
}

// Returns nothing both when the ID is missing and when the statement failed.
std::optional<Article> RawServer::article(qint64 id)
{
    std::optional<Article> found;
    const QByteArray key = QByteArray::number(id);
    const char* const values[] = {key.constData()};
    PGresult* result = execute(ReadArticle, values, PGRES_TUPLES_OK);
    if (!result)
        return found;
    const Rows read(result);
    if (read.count() > 0)
        found = read.article(0);
    PQclear(result);
    return found;
}

bool RawServer::setBarAndSold(qint64 id, qint64 bar, qint64 sold)
{
    // Ordered to match $1 bar, $2 sold, $3 id in kSetBarAndSold.
    const QByteArray texts[] = {QByteArray::number(bar), QByteArray::number(sold), QByteArray::number(id)};
    const char* const values[] = {texts[0].constData(), texts[1].constData(), texts[2].constData()};
    PGresult* result = execute(WriteBarAndSold, values, PGRES_COMMAND_OK);
    // PQclear accepts null. The pointer is only compared afterwards, never read.
    PQclear(result);
    return result != nullptr;
}

bool RawServer::insertSale(const SaleLine& l)
{
    // Empty texts go to the server as NULL through Text; the quantity is always sent as a number.
    const Text time(storeDateTimeText(l.time));
    const Text type(l.type);
    const Text name(l.name);
    const QByteArray quantity = QByteArray::number(l.quantity);
    const Text price(l.price);
    const Text total(l.total);
    const Text user(l.user);
    const char* const values[] = {time.value(),  type.value(),  name.value(), quantity.constData(),
                                  price.value(), total.value(), user.value()};
    PGresult* result = execute(WriteSale, values, PGRES_COMMAND_OK);
    PQclear(result);
    return result != nullptr;
}

bool RawServer::insertPayment(const PaymentRecord& r)
{
    const Text time(storeDateTimeText(r.time));
    const Text user(r.user);
    // The amount, tendered and change are always sent as numbers, never as NULL.
    const QByteArray amount = QByteArray::number(r.amount);
    const Text method(r.method);
    const QByteArray tendered = QByteArray::number(r.tendered);
    const QByteArray change = QByteArray::number(r.change);
    const char* const values[] = {time.value(),   user.value(),         amount.constData(),
                                  method.value(), tendered.constData(), change.constData()};
    PGresult* result = execute(WritePayment, values, PGRES_COMMAND_OK);
    PQclear(result);
    return result != nullptr;
}

bool RawServer::begin()
{
    return run("BEGIN");
}

bool RawServer::commit()
{
    return run("COMMIT");
}

void RawServer::rollback()
{
    // A failed rollback is only recorded in m_error.
    run("ROLLBACK");
}

// Reads the newest count rows and walks them backwards so the list runs oldest first. For example,
// with rowids 1 to 10 and count 3, the server gives 10, 9, 8 and the list holds 8, 9, 10.
QList<SaleLine> RawServer::lastSales(int count)
{
    QList<SaleLine> rows;
    if (!m_db)
        return rows;
    const QByteArray limit = QByteArray::number(count);
    const char* const values[] = {limit.constData()};
    PGresult* result = PQexecParams(m_db, kLastSales, 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        const Rows read(result);
        for (int r = read.count() - 1; r >= 0; --r)
            rows.append(read.sale(r));
    } else {
        fail("lastSales");
    }
    PQclear(result);
    return rows;
}

bool RawServer::run(const char* sql)
{
    if (!m_db)
        return false;
    // Only commands that return no rows succeed here; a SELECT sent through run counts as a
    // failure.
    PGresult* result = PQexec(m_db, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        fail(sql);
    PQclear(result);
    return ok;
}

std::optional<QString> RawServer::value(const char* sql)
{
    if (!m_db)
        return std::nullopt;
    std::optional<QString> v;
    PGresult* result = PQexec(m_db, sql);
    // Anything other than exactly one row with one column is a failure. A NULL value yields an
    // optional holding a null QString.
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 && PQnfields(result) == 1)
        v = Rows(result).text(0, 0);
    else
        fail(sql);
    PQclear(result);
    return v;
}

std::optional<qint64> RawServer::number(const char* sql)
{
    const std::optional<QString> v = value(sql);
    // Text that is not a whole number becomes 0, not nothing.
    return v ? std::optional<qint64>(v->toLongLong()) : std::nullopt;
}

// Starts the COPY with sql and sends rows in chunks of 1 MiB; for example, 2.5 MiB goes out as 1,
// 1 and 0.5 MiB.
bool RawServer::copyIn(const char* sql, const std::string& rows)
{
    if (!m_db)
        return false;
    PGresult* result = PQexec(m_db, sql);
    const bool started = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!started) {
        fail(sql);
        return false;
    }
    constexpr std::size_t kChunk = 1 << 20;
    bool sent = true;
    for (std::size_t at = 0; sent && at < rows.size(); at += kChunk) {
        const std::size_t length = std::min(kChunk, rows.size() - at);
        sent = PQputCopyData(m_db, rows.data() + at, static_cast<int>(length)) == 1;
    }
    // PQputCopyEnd is always called, with an error text when a chunk failed so the server aborts
    // the COPY instead of keeping part of it.
    sent = PQputCopyEnd(m_db, sent ? nullptr : "sending the rows failed") == 1 && sent;
    bool ok = sent;
    // Every pending result must be read before the connection takes another command; any status
    // other than COMMAND_OK fails the copy.
    while (PGresult* done = PQgetResult(m_db)) {
        ok = ok && PQresultStatus(done) == PGRES_COMMAND_OK;
        PQclear(done);
    }
    if (!ok)
        fail(sql);
    return ok;
}

} // namespace tavrin::bench
