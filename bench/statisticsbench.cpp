/*
 * Times the yearly business statistics of the large shop three ways and checks that the three
 * agree. groupedYear runs the store's periodFigures. loopYear computes the same five figures with
 * one sales sum per article. rawYear runs the store's three grouped statements through the SQLite
 * C API in RawStatistics. The pairs built from these become benchmark cases whose "min" statistic
 * is the fastest repetition, and checkStatistics compares the figures within a relative tolerance.
 */
#include "statisticsbench.h"

#include "largeshop.h"

#include "statistics/statistics.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The store's statistics statements, word for word.
constexpr const char* kPurchaseSums = "SELECT sum(总价), sum(数量) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?";
constexpr const char* kSaleSums = "SELECT sum(总价), sum(数量) FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?";
// Sums the pieces sold per type and name in the period once, then joins those sums to the articles
// with the same type and name. An article with no sale in the period has no row and adds nothing
// to the profit. ORDER BY g.ID fixes the order in which the profit is summed.
constexpr const char* kArticleSales =
    "SELECT g.ID, g.预设售价, g.入货单价, s.数量 FROM 销售主表 AS g JOIN "
    "(SELECT 类型, 商品名称, sum(数量) AS 数量 FROM 销售明细表 WHERE 时间 BETWEEN ? AND ? "
    "GROUP BY 类型, 商品名称) AS s ON s.类型 = g.类型 AND s.商品名称 = g.商品名称 ORDER BY g.ID";

// The figures article by article: the four sums, then for every article one sum of the pieces
// sold under its type and name, times its sale price minus its purchase price.
std::optional<PeriodFigures> loopFigures(ShopDatabase& db, const Period& period)
{
    PeriodFigures f;
    f.purchaseMoney = db.purchasesTotal(period);
    f.purchaseQuantity = db.purchasesQuantity(period);
    f.salesMoney = db.salesTotal(period);
    f.salesQuantity = db.salesQuantity(period);
    // One salesQuantity query per article, so the time grows with the catalogue. Each article adds
    // pieces times margin: 3 pieces at a price of 5.5, bought at 4, add 4.5.
    for (const Article& a : db.articles())
        f.profit += db.salesQuantity(period, a.type, a.name) * (readNumber(a.price) - readNumber(a.purchasePrice));
    return f;
}

// The bare statements through the SQLite C API, prepared, stepped and finalized on each call.
class RawStatistics {
public:
    explicit RawStatistics(const QString& path)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK ||
            sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~RawStatistics() { sqlite3_close(m_db); }
    RawStatistics(const RawStatistics&) = delete;
    RawStatistics& operator=(const RawStatistics&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    std::optional<PeriodFigures> figures(const Period& period)
    {
        // The bounds are bound with SQLITE_STATIC, so these arrays must outlive every statement;
        // they do, as locals of this call.
        const QByteArray from = storeDateTimeText(period.from).toUtf8();
        const QByteArray to = storeDateTimeText(period.to).toUtf8();
        PeriodFigures f;
        // The && chain stops at the first failing statement. sum() over no rows is NULL, which
        // sqlite3_column_double reads as 0.0, so an empty period yields zeros rather than a
        // failure.
        const bool ok =
            run(kPurchaseSums, from, to,
                [&f](sqlite3_stmt* s) {
                    f.purchaseMoney = sqlite3_column_double(s, 0);
                    f.purchaseQuantity = sqlite3_column_double(s, 1);
                }) &&
            run(kSaleSums, from, to,
                [&f](sqlite3_stmt* s) {
                    f.salesMoney = sqlite3_column_double(s, 0);
                    f.salesQuantity = sqlite3_column_double(s, 1);
                }) &&
            run(kArticleSales, from, to, [&f](sqlite3_stmt* s) {
                f.profit += sqlite3_column_double(s, 3) * (sqlite3_column_double(s, 1) - sqlite3_column_double(s, 2));
            });
        if (!ok)
            return std::nullopt;
        return f;
    }

private:
    // Prepares the statement, binds the two bounds, hands each row to row, then finalizes. The
    // result is true only when stepping ended in SQLITE_DONE. Nothing is kept between calls, so
    // preparing is part of what this side times.
    template <typename Row> bool run(const char* sql, const QByteArray& from, const QByteArray& to, Row row)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(s, 1, from.constData(), static_cast<int>(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, to.constData(), static_cast<int>(to.size()), SQLITE_STATIC);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(s)) == SQLITE_ROW)
            row(s);
        sqlite3_finalize(s);
        return step == SQLITE_DONE;
    }

    sqlite3* m_db = nullptr;
};

// The pieces sold from the last iteration feed rowsProcessed. DoNotOptimize on the profit keeps
// the computation from being dropped.
void groupedYear(benchmark::State& state, const QString& path)
{
    const auto db = ShopDatabase::open(path);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period year = statisticsYear();
    double quantity = 0;
    for (auto _ : state) {
        const std::optional<PeriodFigures> f = periodFigures(*db, year);
        if (!f) {
            state.SkipWithError("the statistics failed");
            return;
        }
        quantity = f->salesQuantity;
        benchmark::DoNotOptimize(f->profit);
    }
    rowsProcessed(state, static_cast<long long>(quantity), "pieces sold");
}

void loopYear(benchmark::State& state, const QString& path)
{
    const auto db = ShopDatabase::open(path);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period year = statisticsYear();
    double quantity = 0;
    for (auto _ : state) {
        const std::optional<PeriodFigures> f = loopFigures(*db, year);
        quantity = f->salesQuantity;
        benchmark::DoNotOptimize(f->profit);
    }
    rowsProcessed(state, static_cast<long long>(quantity), "pieces sold");
}

void rawYear(benchmark::State& state, const QString& path)
{
    RawStatistics raw(path);
    if (!raw.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period year = statisticsYear();
    double quantity = 0;
    for (auto _ : state) {
        const std::optional<PeriodFigures> f = raw.figures(year);
        if (!f) {
            state.SkipWithError("the statements failed");
            return;
        }
        quantity = f->salesQuantity;
        benchmark::DoNotOptimize(f->profit);
    }
    rowsProcessed(state, static_cast<long long>(quantity), "pieces sold");
}

// Relative tolerance of 1e-9, with a floor of 1, so sums added in another order still match. For
// example, 1,000,000 and 1,000,000.0005 differ by 5e-4, which is within 1e-3; near zero, any
// difference up to 1e-9 passes.
bool close(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

bool same(const PeriodFigures& a, const PeriodFigures& b)
{
    return close(a.purchaseMoney, b.purchaseMoney) && close(a.purchaseQuantity, b.purchaseQuantity) &&
           close(a.salesMoney, b.salesMoney) && close(a.salesQuantity, b.salesQuantity) && close(a.profit, b.profit);
}

double fastest(const std::vector<double>& times)
{
    // The "min" statistic over the repetitions' times; 0 when there are none.
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

} // namespace

Period statisticsYear()
{
    return daysPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
}

std::vector<BenchPair> statisticsLoopPairs(const QString& shopPath)
{
    return {{"statistics_year_vs_loop", "statistics of one year", "grouped",
             [shopPath](benchmark::State& s) { groupedYear(s, shopPath); },
             [shopPath](benchmark::State& s) { loopYear(s, shopPath); }}};
}

std::vector<BenchPair> statisticsRawPairs(const QString& shopPath)
{
    return {{"statistics_year", "statistics of one year", "grouped",
             [shopPath](benchmark::State& s) { groupedYear(s, shopPath); },
             [shopPath](benchmark::State& s) { rawYear(s, shopPath); }}};
}

void registerStatisticsBenchmarks(const std::vector<BenchPair>& pairs)
{
    for (const BenchPair& p : pairs) {
        // The article loop takes seconds a call: that pair runs one call per repetition and three
        // repetitions, on both sides alike, so that both figures are the fastest of the same runs.
        const bool loop = p.name.ends_with("_vs_loop");
        // Each pair gives two benchmarks: name/side for the store's way and name/raw for the
        // other, such as statistics_year/grouped and statistics_year/raw. Both are timed in
        // milliseconds of wall time.
        for (const auto& [side, function] : {std::pair{p.side, p.ours}, std::pair{std::string("raw"), p.raw}}) {
            auto* b = benchmark::RegisterBenchmark((p.name + '/' + side).c_str(), function)
                          ->Unit(benchmark::kMillisecond)
                          ->UseRealTime()
                          ->ComputeStatistics("min", fastest);
            if (loop)
                b->Iterations(1)->Repetitions(3);
        }
    }
}

QString checkStatistics(const QString& shopPath)
{
    const auto db = ShopDatabase::open(shopPath);
    RawStatistics raw(shopPath);
    if (!db || !raw.isOpen())
        return u"cannot open the shop for the statistics"_s;
    // The loop is checked only on the first day of the benchmark month, because it takes seconds a
    // call. A day without sales is rejected, so the comparison cannot pass on all-zero figures.
    const Period day = dayPeriod(benchmarkMonth().from.date());
    const std::optional<PeriodFigures> grouped = periodFigures(*db, day);
    const std::optional<PeriodFigures> loop = loopFigures(*db, day);
    if (!grouped || grouped->salesQuantity <= 0 || !loop || !same(*grouped, *loop))
        return u"the grouped statistics of one day differ from the article loop's"_s;
    const std::optional<PeriodFigures> year = periodFigures(*db, statisticsYear());
    const std::optional<PeriodFigures> bare = raw.figures(statisticsYear());
    if (!year || !bare || !same(*year, *bare))
        return u"the statistics of one year differ from the bare statements'"_s;
    return {};
}

} // namespace tavrin::bench
