/*
 * Loads the shop file's articles, and its sales from the months around the benchmark month, into a
 * PostgreSQL database on the test server, keeps that database between runs and makes a scratch
 * copy of it for each run. serverShop counts the file's rows through ShopFile and uses isLoaded to
 * check whether the kept database still holds the same shop name and counts. Only when it does
 * not, load recreates it through ShopDatabase::create and fills it with COPY text that
 * ShopFile::copyRows makes from the same reads. makeScratch then copies it, and dropServerScratch
 * removes the copy at the end.
 */
#include "servershop.h"

#include "largeshop.h"
#include "rawpg.h"

#include "store/dialect.h"
#include "store/shopdatabase.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <charconv>
#include <string>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// Raised whenever what is loaded changes, so that databases loaded by an older version are loaded
// again.
constexpr int kLoaderVersion = 1;

// Shops of different sizes get separate databases; 20,000 articles give bench_shop_20000.
QString databaseName(int articles)
{
    return u"bench_shop_%1"_s.arg(articles);
}

// Only the URL's path changes, to "/" and the database name; the rest of the server address is
// kept.
QString addressOf(const QString& server, const QString& database)
{
    QUrl url(server);
    url.setPath(u"/"_s + database);
    return url.toString();
}

// The shop name the server database is given: the file's shop name (which names its generator and
// size) and the months loaded.
QString serverShopName(const QString& fileShopName)
{
    const Period p = serverSalesPeriod();
    return fileShopName + u" | "_s + storeDateTimeText(p.from) + u" … "_s + storeDateTimeText(p.to) + u" | loader "_s +
           QString::number(kLoaderVersion);
}

// One value in COPY's text format: backslash, tab, newline and carriage return escaped.
void appendCopyText(std::string& row, std::string_view utf8)
{
    // In COPY's text format a tab separates columns, a newline ends a row and a backslash starts
    // an escape, so these four must be escaped; "a<tab>b" becomes "a\tb". All other bytes,
    // including multibyte UTF-8, are copied unchanged.
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            row += "\\\\";
            break;
        case '\t':
            row += "\\t";
            break;
        case '\n':
            row += "\\n";
            break;
        case '\r':
            row += "\\r";
            break;
        default:
            row += c;
        }
    }
}

// The shop file, read-only, through the SQLite C API.
class ShopFile {
public:
    explicit ShopFile(const QString& path)
    {
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed and
        // nulled; error() then returns the fixed text.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~ShopFile() { sqlite3_close(m_db); }
    ShopFile(const ShopFile&) = delete;
    ShopFile& operator=(const ShopFile&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    QString error() const { return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "cannot open the shop file"); }

    // The rows of a read, in COPY's text format: an empty text goes as NULL, as the store writes it to
    // a server, and a floating value with the shortest digits that read back as the same number. The
    // period, when given, is bound to the read's two marks.
    std::optional<std::string> copyRows(const QString& sql, const Period* period, qint64* count)
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &s, nullptr) != SQLITE_OK)
            return std::nullopt;
        // The texts are bound without a destructor, so SQLite keeps pointing into them; they live
        // until the statement is finalized.
        QByteArray bounds[2];
        if (period) {
            bounds[0] = storeDateTimeText(period->from).toUtf8();
            bounds[1] = storeDateTimeText(period->to).toUtf8();
            for (int i = 0; i < 2; ++i)
                sqlite3_bind_text(s, i + 1, bounds[i].constData(), static_cast<int>(bounds[i].size()), nullptr);
        }
        std::string rows;
        *count = 0;
        const int columns = sqlite3_column_count(s);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    rows += '\t';
                // 32 bytes hold any int64 (at most 20 characters) and the shortest form of any
                // double.
                char digits[32];
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL:
                    rows += "\\N";
                    break;
                case SQLITE_INTEGER:
                    rows.append(digits, std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(s, c)).ptr);
                    break;
                case SQLITE_FLOAT:
                    rows.append(digits, std::to_chars(digits, digits + sizeof digits, sqlite3_column_double(s, c)).ptr);
                    break;
                default: {
                    const int bytes = sqlite3_column_bytes(s, c);
                    // Text or a blob of zero bytes is written as NULL (\N).
                    if (bytes == 0)
                        rows += "\\N";
                    else
                        appendCopyText(rows, {reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                              static_cast<std::size_t>(bytes)});
                }
                }
            }
            rows += '\n';
            ++*count;
        }
        sqlite3_finalize(s);
        // Any stop other than SQLITE_DONE, such as an error or a busy database, discards the rows.
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return rows;
    }

    std::optional<qint64> count(const QString& sql, const Period* period)
    {
        qint64 rows = 0;
        // Counting through the same read as the copy keeps the two from ever disagreeing.
        if (!copyRows(u"SELECT 1 FROM ("_s + sql + u")"_s, period, &rows))
            return std::nullopt;
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// Both reads take their columns from dialect::columns, as copyStatement does, so the COPY columns
// line up with the selected ones in the same order.
QString articleRead()
{
    return u"SELECT "_s + dialect::columns(u"销售主表"_s).join(u',') + u" FROM 销售主表 ORDER BY ID"_s;
}

// The two placeholders take the period's from and to; ordering by rowid keeps the file's order of
// sales.
QString salesRead()
{
    return u"SELECT "_s + dialect::columns(u"销售明细表"_s).join(u',') +
           u" FROM 销售明细表 WHERE 时间 BETWEEN ? AND ? ORDER BY rowid"_s;
}

QByteArray copyStatement(const QString& table)
{
    return (u"COPY "_s + table + u" ("_s + dialect::columns(table).join(u',') + u") FROM STDIN"_s).toUtf8();
}

// Whether the server database is there and holds that shop with those row counts.
bool isLoaded(RawServer& maintenance, const QString& name, const QString& address, const QString& shopName,
              qint64 articles, qint64 sales)
{
    const QByteArray exists = u"SELECT count(*) FROM pg_database WHERE datname = '%1'"_s.arg(name).toUtf8();
    // A count that cannot be read counts as no database.
    if (maintenance.number(exists.constData()).value_or(0) != 1)
        return false;
    {
        const auto db = ShopDatabase::open(address, nullptr, ShopDatabase::Access::ReadOnly);
        if (!db || db->shopName() != shopName)
            return false;
    }
    RawServer db(address);
    return db.isOpen() && db.number("SELECT count(*) FROM 销售主表") == articles &&
           db.number("SELECT count(*) FROM 销售明细表") == sales;
}

// Drops any old database (FORCE ends its sessions), creates an empty one, lets
// ShopDatabase::create lay out the tables and the shop's name, then copies both tables in one
// transaction. Each failure goes through fail, which prefixes the error.
bool load(RawServer& maintenance, const QString& name, const QString& address, const QString& shopName, ShopFile& file,
          QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = u"loading the server database: "_s + why;
        return false;
    };
    const QByteArray drop = (u"DROP DATABASE IF EXISTS "_s + name + u" WITH (FORCE)"_s).toUtf8();
    const QByteArray create = (u"CREATE DATABASE "_s + name).toUtf8();
    if (!maintenance.run(drop.constData()) || !maintenance.run(create.constData()))
        return fail(maintenance.error());
    QString why;
    if (!ShopDatabase::create(
            address, {shopName, u"小王"_s, QDateTime(historyFirstDay(), QTime(0, 0), Qt::UTC), u"168"_s}, &why))
        return fail(why);
    RawServer db(address);
    if (!db.isOpen() || !db.begin())
        return fail(db.error());
    // rows is overwritten by the second read; only the texts are used here, since serverShop
    // already has the counts.
    qint64 rows = 0;
    const Period period = serverSalesPeriod();
    const std::optional<std::string> articles = file.copyRows(articleRead(), nullptr, &rows);
    const std::optional<std::string> sales = file.copyRows(salesRead(), &period, &rows);
    if (!articles || !sales)
        return fail(file.error());
    bool ok = db.copyIn(copyStatement(u"销售主表"_s).constData(), *articles) &&
              db.copyIn(copyStatement(u"销售明细表"_s).constData(), *sales);
    // Runs the statements that dialect::resetIdCounters gives for PostgreSQL after the copied
    // rows; the && chain stops at the first failure.
    for (const QString& sql : dialect::resetIdCounters(dialect::Engine::PostgreSQL))
        ok = ok && db.number(sql.toUtf8().constData()).has_value();
    // The planner gets the statistics of the new rows now, not whenever the autovacuum comes by.
    ok = ok && db.commit() && db.run("ANALYZE");
    return ok || fail(db.error());
}

// The run's copy of the kept database. The copy needs the kept database without connections; the
// server's own background work can hold one for a moment, so a refusal is tried again.
bool makeScratch(RawServer& maintenance, const QString& name, const QString& scratch, QString* error)
{
    const QByteArray drop = (u"DROP DATABASE IF EXISTS "_s + scratch + u" WITH (FORCE)"_s).toUtf8();
    const QByteArray copy = (u"CREATE DATABASE "_s + scratch + u" TEMPLATE "_s + name).toUtf8();
    bool ok = maintenance.run(drop.constData());
    // Up to 20 attempts 250 ms apart, about 5 s in all. A failed drop skips the loop and reports
    // the drop's error.
    for (int attempt = 0; ok && attempt < 20; ++attempt) {
        if (maintenance.run(copy.constData()))
            return true;
        QThread::msleep(250);
    }
    if (error)
        *error = u"copying the server database: "_s + maintenance.error();
    return false;
}

} // namespace

QString testServer()
{
    // An empty result means no test server to callers.
    return qEnvironmentVariable("TAVRIN_TEST_SERVER");
}

// Spans from the month before the benchmark month to the last day of the month after it: if the
// benchmark month runs from 1 to 31 March, the period runs from 1 February to 30 April.
Period serverSalesPeriod()
{
    const Period month = benchmarkMonth();
    const QDate lastMonth = month.to.date().addMonths(1);
    return daysPeriod(month.from.date().addMonths(-1), lastMonth.addDays(lastMonth.daysInMonth() - lastMonth.day()));
}

std::optional<ServerShop> serverShop(const QString& server, const QString& shopFile, int articles, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<ServerShop> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QElapsedTimer timer;
    // The timer covers counting, any load and the copy, reported as loadSeconds.
    timer.start();
    QString fileShopName;
    {
        const auto db = ShopDatabase::open(shopFile, nullptr, ShopDatabase::Access::ReadOnly);
        if (!db)
            return fail(u"cannot open "_s + shopFile);
        fileShopName = db->shopName();
    }
    ShopFile file(shopFile);
    if (!file.isOpen())
        return fail(file.error());
    const Period period = serverSalesPeriod();
    // Counted with the same reads that load copies, so isLoaded compares against exactly what a
    // load would write.
    const std::optional<qint64> articleRows = file.count(articleRead(), nullptr);
    const std::optional<qint64> saleRows = file.count(salesRead(), &period);
    if (!articleRows || !saleRows)
        return fail(u"reading the shop file: "_s + file.error());

    RawServer maintenance(server);
    if (!maintenance.isOpen())
        return fail(u"the test server "_s + server + u": "_s + maintenance.error());
    ServerShop shop;
    const QString name = databaseName(articles);
    shop.address = addressOf(server, name);
    shop.scratch = addressOf(server, name + u"_scratch"_s);
    shop.articles = *articleRows;
    shop.sales = *saleRows;
    const QString shopName = serverShopName(fileShopName);
    // After loading, the database is checked again; a load that reports no error but leaves other
    // counts gets the generic message.
    if (!isLoaded(maintenance, name, shop.address, shopName, shop.articles, shop.sales)) {
        QString why;
        if (!load(maintenance, name, shop.address, shopName, file, &why) ||
            !isLoaded(maintenance, name, shop.address, shopName, shop.articles, shop.sales))
            return fail(why.isEmpty() ? u"the loaded server database does not hold the rows of the shop file"_s : why);
        shop.loadedNow = true;
    }
    QString why;
    // The scratch is made on every run, including one that has just loaded the database.
    if (!makeScratch(maintenance, name, name + u"_scratch"_s, &why))
        return fail(why);
    shop.loadSeconds = static_cast<double>(timer.elapsed()) / 1000.0;
    // Each setting reads "?" when SHOW returns no value.
    shop.serverInfo = u"PostgreSQL "_s + maintenance.value("SHOW server_version").value_or(u"?"_s) + u", fsync "_s +
                      maintenance.value("SHOW fsync").value_or(u"?"_s) + u", synchronous_commit "_s +
                      maintenance.value("SHOW synchronous_commit").value_or(u"?"_s);
    return shop;
}

void dropServerScratch(const QString& server, const ServerShop& shop)
{
    RawServer maintenance(server);
    // The database name is the scratch URL's path without its leading slash. A failed drop only
    // warns, since this runs after the benchmarks.
    const QString name = QUrl(shop.scratch).path().mid(1);
    const QByteArray drop = (u"DROP DATABASE IF EXISTS "_s + name + u" WITH (FORCE)"_s).toUtf8();
    if (!maintenance.run(drop.constData()))
        qWarning("cannot drop the server database %s: %s", qPrintable(name), qPrintable(maintenance.error()));
}

} // namespace tavrin::bench
