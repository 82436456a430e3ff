/*
 * Times the booking of a 50-line pending stock-in list and the opening of the stock-in window,
 * each beside a bare SQLite baseline, and checks that both bookings change the shop alike.
 * Supplier, seeded the same everywhere, yields the lists. The store side books them with
 * bookPurchases, while RawStockIn runs the same read, update and insert per line in one
 * transaction with statements prepared once. Bookings write on the scratch copy and the window
 * reads the kept shop. checkStock books one list with each side in turn under a fixed clock, then
 * compares the article figures and the detail rows each side wrote.
 */
#include "stockbench.h"

#include "counterbench.h"
#include "rawshop.h"
#include "samerows.h"

#include "stock/stockin.h"
#include "stock/stockinwindow.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "ui/textlist.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

constexpr int kLines = 50;

// Pending lists of 50 different articles, each a few packs at a price; both sides get the same.
class Supplier {
public:
    explicit Supplier(int articles) : m_articles(articles) {}
    // Draws article IDs from 1 to the article count and skips repeats until 50 lines are gathered,
    // so the shop needs at least 50 articles. Each line is 1 to 4 packs of 24 at 50 to 900 cents:
    // 2 packs at 350 cents give a total of 2 × 24 × 350 / 100 = 168.
    QList<QStringList> next()
    {
        QList<QStringList> lines;
        QList<qint64> taken;
        std::uniform_int_distribution<qint64> article(1, m_articles);
        std::uniform_int_distribution<int> packs(1, 4);
        std::uniform_int_distribution<int> cents(50, 900);
        while (lines.size() < kLines) {
            const qint64 id = article(m_random);
            if (taken.contains(id))
                continue;
            taken.append(id);
            const int p = packs(m_random);
            const double total = p * 24 * cents(m_random) / 100.0;
            lines.append(pendingLine(QString::number(id), u"商品"_s + QString::number(id), u"类型"_s,
                                     QString::number(p), u"24"_s, numberText(total)));
        }
        return lines;
    }

private:
    // The seed is fixed, so two Suppliers for the same shop yield the same sequence of lists. This
    // is how both sides of a benchmark, and the two bookings in checkStock, get identical lines.
    std::mt19937 m_random{11};
    qint64 m_articles;
};

// The stock-in statements through the SQLite C API, with the store's pragmas.
class RawStockIn {
public:
    explicit RawStockIn(const QString& path)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
        // Each step runs only if the one before succeeded, and m_ok records whether all did. The
        // statements are prepared persistent because every booking reuses them.
        m_ok = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) == SQLITE_OK &&
               sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
               prepare("SELECT ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价 "
                       "FROM 销售主表 WHERE ID=?",
                       &m_article) &&
               prepare("UPDATE 销售主表 SET 进货=CAST(进货+? AS INTEGER), 库存=CAST(库存+? AS INTEGER), 入货单价=? "
                       "WHERE ID=?",
                       &m_update) &&
               prepare("INSERT INTO 入货详细表 (时间,类型,商品名称,单价,数量,总价,经手,位置) VALUES (?,?,?,?,?,?,?,?)",
                       &m_insert);
    }
    // Finalizes whatever was prepared (finalizing a null statement does nothing) and closes the
    // connection even when opening failed.
    ~RawStockIn()
    {
        for (sqlite3_stmt* s : {m_article, m_update, m_insert})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    bool isOpen() const { return m_ok; }

    // Books all lines in one transaction. For each line it reads the article's 13 columns, adds
    // the pieces to 进货 and 库存, sets 入货单价, and writes one 入货详细表 row. An unknown ID or any failed
    // step rolls back every line and returns false.
    bool book(const QList<QStringList>& lines, const QString& user)
    {
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        for (const QStringList& l : lines) {
            const qint64 id = l.value(pending::id).toLongLong();
            sqlite3_bind_int64(m_article, 1, id);
            bool found = false;
            while (sqlite3_step(m_article) == SQLITE_ROW) {
                found = true;
                // DoNotOptimize on every column keeps the read from being skipped, so the baseline
                // pays for fetching the whole row.
                for (int c = 0; c < 13; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(m_article, c));
            }
            // Reset so that the next line can bind a new ID and step the read again.
            sqlite3_reset(m_article);
            const double pieces = readNumber(l.value(pending::quantity));
            const QByteArray price = l.value(pending::unitPrice).toUtf8();
            sqlite3_bind_double(m_update, 1, pieces);
            sqlite3_bind_double(m_update, 2, pieces);
            // SQLITE_TRANSIENT makes SQLite copy each text, so the per-line byte arrays can go at
            // the end of the iteration.
            sqlite3_bind_text(m_update, 3, price.constData(), static_cast<int>(price.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(m_update, 4, id);
            // The moment comes from Clock::now(), which checkStock fixes so that this side's rows
            // can be found by time.
            const QByteArray texts[] = {storeDateTimeText(Clock::now()).toUtf8(),
                                        l.value(pending::type).toUtf8(),
                                        l.value(pending::name).toUtf8(),
                                        price,
                                        l.value(pending::total).toUtf8(),
                                        user.toUtf8(),
                                        u"仓库"_s.toUtf8()};
            // Placeholders filled from texts in order: 1 time, 2 type, 3 name, 4 unit price, 6
            // total, 7 user, 8 location. Placeholder 5, the quantity, is bound as a whole number.
            const int columns[] = {1, 2, 3, 4, 6, 7, 8};
            for (int i = 0; i < 7; ++i)
                sqlite3_bind_text(m_insert, columns[i], texts[i].constData(), static_cast<int>(texts[i].size()),
                                  SQLITE_TRANSIENT);
            sqlite3_bind_int64(m_insert, 5, wholeNumber(pieces));
            // The read's outcome is checked only here, after binding. A missing ID therefore still
            // rolls back before this line writes anything, and the rollback undoes earlier lines
            // as well.
            if (!found || !run(m_update) || !run(m_insert)) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    bool prepare(const char* sql, sqlite3_stmt** statement)
    {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    }
    // Steps a write once and resets it so it can run again, even after an error. Returns true only
    // on SQLITE_DONE.
    static bool run(sqlite3_stmt* statement)
    {
        const bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return ok;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_article = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    bool m_ok = false;
};

const QString kUser = u"小王"_s;

// User fixed to kUser; the log and refill callbacks do nothing, so opening the window writes no
// log.
StockHost quietHost()
{
    StockHost host;
    host.user = [] { return kUser; };
    host.appendLog = [](const QList<LogEntry>&) {};
    host.refillGoods = [] {};
    return host;
}

} // namespace

std::vector<BenchPair> stockPairs(const QString& shop, const QString& scratch, int articles)
{
    // Books on the scratch copy because every iteration adds stock and detail rows. Drawing the
    // next list is kept out of the timing, and the loop stops at the first booking that fails.
    auto storeSide = [scratch, articles](benchmark::State& state) {
        const auto db = ShopDatabase::open(scratch);
        if (!db) {
            state.SkipWithError("cannot open the copy of the shop");
            return;
        }
        Supplier supplier(articles);
        for (auto _ : state) {
            state.PauseTiming();
            const QList<QStringList> lines = supplier.next();
            state.ResumeTiming();
            if (bookPurchases(*db, lines, kUser, false) != PurchaseBooking::Booked) {
                state.SkipWithError("the stock-in failed");
                break;
            }
        }
        rowsProcessed(state, kLines, "lines");
    };
    auto rawSide = [scratch, articles](benchmark::State& state) {
        RawStockIn db(scratch);
        if (!db.isOpen()) {
            state.SkipWithError("cannot open the copy of the shop");
            return;
        }
        Supplier supplier(articles);
        for (auto _ : state) {
            state.PauseTiming();
            const QList<QStringList> lines = supplier.next();
            state.ResumeTiming();
            if (!db.book(lines, kUser)) {
                state.SkipWithError("the raw stock-in failed");
                break;
            }
        }
        rowsProcessed(state, kLines, "lines");
    };
    // Only reads, so it opens the kept shop. Each iteration builds and shows a new window and runs
    // one round of events. Hiding is paused out of the timing, but the window's destruction at the
    // end of the iteration is timed.
    auto windowSide = [shop](benchmark::State& state) {
        const auto db = ShopDatabase::open(shop);
        if (!db) {
            state.SkipWithError("cannot open the shop");
            return;
        }
        qsizetype rows = 0;
        for (auto _ : state) {
            StockInWindow window(*db, quietHost(), false);
            window.show();
            QCoreApplication::processEvents();
            rows = window.goodsList()->rows()->rowCount();
            state.PauseTiming();
            window.hide();
            state.ResumeTiming();
        }
        rowsProcessed(state, rows);
    };
    auto windowRaw = [shop](benchmark::State& state) { readArticlesRaw(state, shop); };
    return {
        {"stock_in_50_lines", "stock-in of 50 lines in one transaction", "store", storeSide, rawSide},
        {"stock_in_window", "stock-in window opened (filter + list)", "window", windowSide, windowRaw},
    };
}

QString checkStock(const QString& scratch, int articles)
{
    // Leaves both bookings in the scratch copy.
    Supplier supplier(articles);
    const QList<QStringList> lines = supplier.next();
    RawShop reader(scratch);
    if (!reader.isOpen())
        return u"cannot open the copy of the shop: "_s + reader.error();
    auto figures = [&reader](const QList<QStringList>& booked) {
        QList<Article> all;
        for (const QStringList& l : booked)
            all << reader.article(l.value(pending::id).toLongLong()).value_or(Article());
        return all;
    };
    // Each side books at a moment of its own, so that the detail rows it wrote can be told apart.
    const QDateTime storeMoment(QDate(2030, 1, 1), QTime(12, 0));
    const QDateTime rawMoment = storeMoment.addSecs(1);
    // The FixedClock makes Clock::now() return the set moment; clock.set switches it to rawMoment
    // before the raw booking.
    FixedClock clock(storeMoment);
    // The articles' figures in the order of the lines. An ID the reader cannot find yields a
    // default Article.
    const QList<Article> before = figures(lines);
    {
        // The store's connection is closed at the end of this block, before the raw side opens its
        // own.
        const auto store = ShopDatabase::open(scratch);
        if (!store || bookPurchases(*store, lines, kUser, false) != PurchaseBooking::Booked)
            return u"the store's stock-in failed"_s;
    }
    const QList<Article> byStore = figures(lines);
    clock.set(rawMoment);
    {
        RawStockIn raw(scratch);
        if (!raw.isOpen() || !raw.book(lines, kUser))
            return u"the raw stock-in failed"_s;
    }
    const QList<Article> byRaw = figures(lines);
    // Each side adds the pieces to the warehouse (库存) and to the purchase counter (进货), and sets
    // the purchase price alike.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The raw booking comes after the store's on the same articles, so it is measured against
        // the store's result. A line of 3 on an article holding 10 must show 13 after the store's
        // booking and 16 after the raw one.
        const qint64 pieces = wholeNumber(readNumber(lines[i].value(pending::quantity)));
        const auto added = [](const QString& after, const QString& was) {
            return wholeNumber(readNumber(after)) - wholeNumber(readNumber(was));
        };
        if (added(byStore[i].warehouse, before[i].warehouse) != pieces ||
            added(byRaw[i].warehouse, byStore[i].warehouse) != pieces ||
            added(byStore[i].purchased, before[i].purchased) != pieces ||
            added(byRaw[i].purchased, byStore[i].purchased) != pieces ||
            byStore[i].purchasePrice != byRaw[i].purchasePrice)
            return u"the stock-ins moved the figures differently"_s;
    }
    // And each writes one detail row per line, the same row but for its moment.
    const auto store = ShopDatabase::open(scratch);
    if (!store)
        return u"cannot open the copy of the shop"_s;
    // Each moment is queried as a zero-length period, so each side's rows are those written at its
    // own moment.
    QList<PurchaseLine> storeRows = store->purchases({storeMoment, storeMoment});
    QList<PurchaseLine> rawRows = store->purchases({rawMoment, rawMoment});
    // Names differ from line to line because each line has its own ID. Sorting by name therefore
    // pairs the rows whatever order the queries return. The moment is left out of the comparison.
    const auto byName = [](const PurchaseLine& a, const PurchaseLine& b) { return a.name < b.name; };
    std::sort(storeRows.begin(), storeRows.end(), byName);
    std::sort(rawRows.begin(), rawRows.end(), byName);
    if (storeRows.size() != lines.size() ||
        !sameRows(storeRows, rawRows,
                  [](const PurchaseLine& a, const PurchaseLine& b) { return samePurchase(a, b, /*timeToo=*/false); }))
        return u"the stock-ins wrote other detail rows"_s;
    return {};
}

} // namespace tavrin::bench
