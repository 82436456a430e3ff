/*
 * Pairs the store's own figures with bare SQLite reads of the same rows, so each benchmark pair
 * times the store's code against the statements it rests on. The Ours functions open a
 * ShopDatabase once and repeat the store's costing or reorder code in each iteration, while the
 * Raw functions open a RawShop and step copies of the store's SQL through the C API. ownerPairs
 * wraps both sides in lambdas that open the shop only when a benchmark runs. checkOwnerFigures
 * runs both sides once and returns an empty string only when the year's sales and the warned
 * articles agree.
 */
#include "ownerbench.h"

#include "statistics/costdetailpage.h"
#include "statistics/costing.h"
#include "stockview/reorder.h"
#include "stockview/stockdetail.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

Period costYear()
{
    // Both the costing and the bare read take this same period, which is what lets
    // checkOwnerFigures compare their sums.
    return daysPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
}

// The store's statements, word for word.
constexpr const char* kMovements =
    "SELECT 时间, 0, 类型, 商品名称, 数量, 总价, 经手, rowid, 时间 >= ? FROM 入货详细表 WHERE 时间 <= ? "
    "UNION ALL SELECT 时间, 1, 类型, 商品名称, 数量, 总价, 经手, rowid, 时间 >= ? FROM 销售明细表 "
    "WHERE 时间 <= ? ORDER BY 1, 2, 8";
// rawReorder takes out exactly these 13 columns, so its loop bound must follow this select list.
constexpr const char* kArticles =
    "SELECT ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价 FROM 销售主表 ORDER BY ID";
// For each type and name, keeps the purchase rows with a positive total at that pair's latest such
// time; if several rows share that time, each of them is returned.
constexpr const char* kLastPurchases = "SELECT p.类型, p.商品名称, p.单价, p.时间 FROM 入货详细表 AS p JOIN "
                                       "(SELECT 类型, 商品名称, max(时间) AS t FROM 入货详细表 WHERE 总价 > 0 "
                                       "GROUP BY 类型, 商品名称) AS m ON p.类型 = m.类型 AND p.商品名称 = m.商品名称 "
                                       "AND p.时间 = m.t WHERE p.总价 > 0 ORDER BY p.时间, p.rowid";

// A connection of the SQLite C API; statements prepared, stepped and finalized on each call.
class RawShop {
public:
    // Opens read-write without SQLite's mutex and with a private cache, then switches to WAL. If
    // either step fails, the handle is closed and set to null, which is what isOpen reports.
    explicit RawShop(const QString& path)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK ||
            sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    // sqlite3_close accepts a null handle, so a failed open needs no check here.
    ~RawShop() { sqlite3_close(m_db); }
    // Copying is deleted so the handle is closed exactly once.
    RawShop(const RawShop&) = delete;
    RawShop& operator=(const RawShop&) = delete;
    bool isOpen() const { return m_db != nullptr; }

    // Runs sql with the texts bound and hands each row on; false when it failed.
    template <typename Row> bool run(const char* sql, const std::vector<QByteArray>& texts, Row row)
    {
        sqlite3_stmt* s = nullptr;
        // On a failed prepare the statement pointer is still null, so there is nothing to
        // finalize.
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            return false;
        // Parameters are numbered from 1. SQLITE_STATIC means the bytes are not copied, so the
        // caller's texts must outlive the stepping, which they do for the length of this call.
        for (std::size_t i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), texts[i].constData(), static_cast<int>(texts[i].size()),
                              SQLITE_STATIC);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(s)) == SQLITE_ROW)
            row(s);
        sqlite3_finalize(s);
        // An error after some rows still returns false, even though those rows were already handed
        // to row.
        return step == SQLITE_DONE;
    }

private:
    sqlite3* m_db = nullptr;
};

// What the bare read of the movements adds up: the sales of the year (pieces, takings in fen).
struct RawYear {
    long long rows = 0;
    double pieces = 0;
    // Each row's total is rounded to fen on its own before it is added.
    long long takings = 0;
};

// The binds run in the order from, to, from, to: in each UNION branch the first mark feeds the "时间
// >= ?" flag in column 8 and the second is the upper bound. Every row up to the year's end is
// read, as the costing reads them, but only sales (column 1 is 1) flagged inside the year are
// summed.
std::optional<RawYear> rawMovements(RawShop& raw)
{
    const QByteArray from = storeDateTimeText(costYear().from).toUtf8();
    const QByteArray to = storeDateTimeText(costYear().to).toUtf8();
    RawYear year;
    const bool ok = raw.run(kMovements, {from, to, from, to}, [&](sqlite3_stmt* s) {
        ++year.rows;
        const int sale = sqlite3_column_int(s, 1);
        benchmark::DoNotOptimize(sqlite3_column_text(s, 2));
        benchmark::DoNotOptimize(sqlite3_column_text(s, 3));
        const double pieces = sqlite3_column_double(s, 4);
        const double total = sqlite3_column_double(s, 5);
        benchmark::DoNotOptimize(sqlite3_column_text(s, 6));
        if (sale == 1 && sqlite3_column_int(s, 8) != 0) {
            year.pieces += pieces;
            // For example, a total of 3.5 becomes 350 fen.
            year.takings += std::llround(total * 100);
        }
    });
    if (!ok)
        return std::nullopt;
    return year;
}

void costDetailOurs(benchmark::State& state, const QString& shop)
{
    // The shop is opened outside the timed loop, so connecting is not measured.
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<SalesAtCost> costed = salesAtCost(*db, costYear());
        if (!costed) {
            state.SkipWithError("the costing failed");
            return;
        }
        // Reset in each iteration, so the reported count is the rows of all three groupings from
        // one pass.
        rows = 0;
        for (CostGrouping g : {CostGrouping::Article, CostGrouping::Type, CostGrouping::Staff}) {
            const QList<QStringList> texts = costDetailRows(groupCostedSales(costed->sales, g));
            rows += texts.size();
            benchmark::DoNotOptimize(texts);
        }
        benchmark::DoNotOptimize(costDetailTotals(costed->sales));
    }
    rowsProcessed(state, rows, "rows shown");
}

void costDetailRaw(benchmark::State& state, const QString& shop)
{
    RawShop raw(shop);
    if (!raw.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    long long rows = 0;
    for (auto _ : state) {
        const std::optional<RawYear> year = rawMovements(raw);
        if (!year) {
            state.SkipWithError("the statement failed");
            return;
        }
        // Every row read counts, including purchases and rows before the year.
        rows = year->rows;
    }
    rowsProcessed(state, rows, "rows read");
}

void reorderOurs(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype lines = 0;
    for (auto _ : state) {
        const std::optional<QList<ReorderLine>> read = readReorderLines(*db);
        if (!read) {
            state.SkipWithError("the reorder list failed");
            return;
        }
        QList<QStringList> rows;
        rows.reserve(read->size());
        for (const ReorderLine& line : *read)
            rows.append(reorderRow(line));
        benchmark::DoNotOptimize(reorderTotalsText(*read));
        lines = rows.size();
    }
    rowsProcessed(state, lines, "lines");
}

// The bare statements: the number of articles and of last purchases read.
std::optional<std::pair<long long, long long>> rawReorder(RawShop& raw)
{
    // The second statement runs only when the first succeeded, because of the &&. The purchases
    // are counted, but reorderRaw reports only the articles.
    long long articles = 0;
    long long purchases = 0;
    const bool ok = raw.run(kArticles, {}, [&articles](sqlite3_stmt* s) {
        ++articles;
        for (int c = 0; c < 13; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    }) && raw.run(kLastPurchases, {}, [&purchases](sqlite3_stmt* s) {
        ++purchases;
        for (int c = 0; c < 4; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    });
    if (!ok)
        return std::nullopt;
    return std::pair{articles, purchases};
}

void reorderRaw(benchmark::State& state, const QString& shop)
{
    RawShop raw(shop);
    if (!raw.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    long long articles = 0;
    for (auto _ : state) {
        const auto read = rawReorder(raw);
        if (!read) {
            state.SkipWithError("the statements failed");
            return;
        }
        articles = read->first;
    }
    rowsProcessed(state, articles, "articles");
}

} // namespace

// Each lambda copies the shop path, so the pairs stay usable after the caller's string is gone.
std::vector<BenchPair> ownerPairs(const QString& shop)
{
    return {
        {"cost_detail_year", "明细 of one year", "store", [shop](benchmark::State& s) { costDetailOurs(s, shop); },
         [shop](benchmark::State& s) { costDetailRaw(s, shop); }},
        {"reorder_list", "reorder list", "store", [shop](benchmark::State& s) { reorderOurs(s, shop); },
         [shop](benchmark::State& s) { reorderRaw(s, shop); }},
    };
}

QString checkOwnerFigures(const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    RawShop raw(shop);
    if (!db || !raw.isOpen())
        return u"cannot open the shop for the owner's figures"_s;
    const std::optional<SalesAtCost> costed = salesAtCost(*db, costYear());
    const std::optional<RawYear> year = rawMovements(raw);
    // A year with no rows counts as a failure, so two empty reads cannot pass as agreeing.
    if (!costed || !year || year->rows == 0)
        return u"the costing or the bare read of its rows failed"_s;
    double pieces = 0;
    long long takings = 0;
    for (const CostedSales& s : costed->sales) {
        pieces += s.pieces;
        takings += s.takings;
    }
    // Pieces are double sums and are compared within 1e-6, while the takings in fen must match
    // exactly.
    if (std::abs(pieces - year->pieces) > 1e-6 || takings != year->takings)
        return u"the costing's sales of the year differ from the bare read's"_s;
    const std::optional<QList<ReorderLine>> lines = readReorderLines(*db);
    if (!lines)
        return u"the reorder list failed"_s;
    // Only the counts are compared, not which articles the reorder list holds. An article is
    // warned by isWarned on its warning and its warehouse plus bar stock.
    qsizetype warned = 0;
    for (const Article& a : db->articles())
        if (isWarned(a.warning, readNumber(a.warehouse) + readNumber(a.bar)))
            ++warned;
    if (warned != lines->size())
        return u"the reorder list does not hold the warned articles"_s;
    return {};
}

} // namespace tavrin::bench
