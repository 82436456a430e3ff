// The store's speed on a large shop, each operation beside the same work done straight through the
// SQLite C API, and the counter's goods refill and checkout beside their baselines (counterbench.h).
// Run build/<folder>/bin/tavrin_bench; it ends with tables of both times and their ratio. Besides
// the usual --benchmark_* flags it takes:
//   --articles=N        articles in the generated shop (default 5000)
//   --wide-articles=N   articles in a second shop the counter benchmarks also run on (default
//                       20000; 0 leaves it out)
//   --data=FOLDER       where generated shops are cached (default: bench-data in the build folder)
//   --regenerate        throw the cached shops away and generate them again
// The benchmarks of the store on a PostgreSQL server (serverbench.h, --benchmark_filter=server) need
// the test server that TAVRIN_TEST_SERVER names and skip without it.

#include "benchpair.h"
#include "checkout.h"
#include "counterbench.h"
#include "historybench.h"
#include "largeshop.h"
#include "ownerbench.h"
#include "rawshop.h"
#include "samerows.h"
#include "scanbench.h"
#include "searchbench.h"
#include "serverbench.h"
#include "statisticsbench.h"
#include "stockbench.h"
#include "stockviewbench.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// What the benchmarks run on; set up once before they start.
struct Setup {
    LargeShopSize size;
    LargeShop shop;
    QString scratch; // a copy of the shop for the benchmarks that write, so the cached file stays as made
    // The second shop of the counter benchmarks, and its copy.
    LargeShopSize wideSize{.articles = 20'000};
    LargeShop wideShop;
    QString wideScratch;
};

Setup& setup()
{
    static Setup s;
    return s;
}

// ---------------------------------------------------------------- the benchmarks

void articlesStore(benchmark::State& state)
{
    const auto db = ShopDatabase::open(setup().shop.path);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<Article> all = db->articles();
        rows = all.size();
        benchmark::DoNotOptimize(all);
    }
    rowsProcessed(state, rows);
}

void articlesRaw(benchmark::State& state)
{
    readArticlesRaw(state, setup().shop.path);
}

void monthStore(benchmark::State& state)
{
    const auto db = ShopDatabase::open(setup().shop.path);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period month = benchmarkMonth();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<SaleLine> lines = db->sales(month);
        rows = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    rowsProcessed(state, rows);
}

void monthRaw(benchmark::State& state)
{
    RawShop db(setup().shop.path);
    if (!db.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period month = benchmarkMonth();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<SaleLine> lines = db.sales(month);
        rows = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    rowsProcessed(state, rows);
}

void checkoutStore(benchmark::State& state)
{
    const auto db = ShopDatabase::open(setup().scratch);
    if (!db) {
        state.SkipWithError("cannot open the copy of the shop");
        return;
    }
    Till till(setup().size.articles);
    for (auto _ : state) {
        if (!storeCheckout(*db, till.next(), till.at())) {
            state.SkipWithError("the checkout failed");
            break;
        }
    }
    rowsProcessed(state, static_cast<qsizetype>(kCheckoutLines), "lines");
}

void checkoutRaw(benchmark::State& state)
{
    RawShop db(setup().scratch);
    if (!db.isOpen()) {
        state.SkipWithError("cannot open the copy of the shop");
        return;
    }
    Till till(setup().size.articles);
    for (auto _ : state) {
        if (!rawCheckout(db, till.next(), till.at())) {
            state.SkipWithError("the checkout failed");
            break;
        }
    }
    rowsProcessed(state, static_cast<qsizetype>(kCheckoutLines), "lines");
}

// The store's reads and writes: within 1.5 times raw SQLite.
constexpr double kStoreTarget = 1.5;
// The counter does more than the store (turning the rows into list rows, the sort, the list's
// layout, the operation log): within 3 times its baseline.
constexpr double kCounterTarget = 3.0;
// A checkout updates only the rows it booked: within 2 times booking and reading them.
constexpr double kCheckoutTarget = 2.0;

std::vector<BenchPair> storePairs()
{
    return {
        {"articles", "all articles", "store", articlesStore, articlesRaw},
        {"month_of_sales", "one month of sales", "store", monthStore, monthRaw},
        {"checkout_10_lines", "checkout in one transaction", "store", checkoutStore, checkoutRaw},
    };
}

// The fastest of the repetitions: on a shared machine other work only ever adds time.
double fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

void registerBenchmarks(const std::vector<BenchPair>& pairs)
{
    for (const BenchPair& p : pairs) {
        // Real time: a booking waits for the disk, which the CPU time would leave out.
        for (const auto& [side, function] : {std::pair{p.side, p.ours}, std::pair{std::string("raw"), p.raw}})
            benchmark::RegisterBenchmark((p.name + '/' + side).c_str(), function)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->ComputeStatistics("min", fastest);
    }
}

// ---------------------------------------------------------------- checking that both sides agree

// The reads of both sides give equal, non-empty rows.
QString checkReads()
{
    const auto store = ShopDatabase::open(setup().shop.path);
    RawShop raw(setup().shop.path);
    if (!store || !raw.isOpen())
        return u"cannot open the shop: "_s + raw.error();
    const QList<Article> articles = store->articles();
    if (articles.isEmpty() || !sameRows(articles, raw.articles(), sameArticle))
        return u"the articles read through the store and through SQLite differ"_s;
    const QList<SaleLine> sales = store->sales(benchmarkMonth());
    if (sales.isEmpty() || !sameRows(sales, raw.sales(benchmarkMonth()), sameSale))
        return u"the month of sales read through the store and through SQLite differs"_s;
    return {};
}

// One checkout booked by each side on the copy: both write the same sale lines and move the same
// counters by the same amounts.
QString checkCheckout()
{
    Till till(setup().size.articles);
    const Checkout lines = till.next();
    {
        const auto store = ShopDatabase::open(setup().scratch);
        if (!store || !storeCheckout(*store, lines, till.at()))
            return u"the store's checkout failed"_s;
    }
    RawShop raw(setup().scratch);
    if (!raw.isOpen())
        return u"cannot open the copy of the shop: "_s + raw.error();
    const int count = static_cast<int>(kCheckoutLines);
    const QList<SaleLine> byStore = raw.lastSales(count);
    QList<Article> afterStore;
    for (const CheckoutLine& line : lines)
        afterStore.append(raw.article(line.id).value_or(Article()));
    if (!rawCheckout(raw, lines, till.at()))
        return u"the raw checkout failed: "_s + raw.error();
    if (byStore.size() != count || !sameRows(byStore, raw.lastSales(count), sameSale))
        return u"the checkouts wrote different sale lines"_s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Article expected = afterStore[static_cast<qsizetype>(i)];
        expected.bar = QString::number(expected.bar.toLongLong() - lines[i].quantity);
        expected.sold = QString::number(expected.sold.toLongLong() + lines[i].quantity);
        const std::optional<Article> now = raw.article(lines[i].id);
        if (!now || !sameArticle(*now, expected))
            return u"the checkouts changed the articles differently"_s;
    }
    return {};
}

// ---------------------------------------------------------------- the table at the end

// Passes everything on to the usual display and keeps each benchmark's time for the table.
class TableReporter : public benchmark::BenchmarkReporter {
public:
    explicit TableReporter(std::unique_ptr<benchmark::BenchmarkReporter> display) : m_display(std::move(display)) {}

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The fastest repetition counts; without repetitions there is only the one run.
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest)
                continue;
            Result& r = m_results[run.run_name.function_name];
            if (fastest || !r.fastest) {
                r.milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                r.fastest = fastest;
            }
            if (!run.report_label.empty())
                r.label = run.report_label;
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    // One table of pairs: both times, their ratio and whether it is within the target. False when
    // none of the pairs ran.
    bool printTable(std::FILE* out, const char* heading, const char* baseline, const std::vector<BenchPair>& pairs,
                    double target) const
    {
        struct Line {
            std::string title;
            double ours;
            double raw;
        };
        std::vector<Line> lines;
        std::size_t width = 40;
        for (const BenchPair& p : pairs) {
            const auto ours = m_results.find(p.name + '/' + p.side);
            const auto raw = m_results.find(p.name + "/raw");
            if (ours == m_results.end() || raw == m_results.end())
                continue;
            lines.push_back(
                {p.title + " (" + ours->second.label + ")", ours->second.milliseconds, raw->second.milliseconds});
            width = std::max(width, lines.back().title.size());
        }
        if (lines.empty())
            return false;
        const int w = static_cast<int>(width);
        std::fprintf(out, "\n%s: wall-clock time per call, fastest repetition\n", heading);
        std::fprintf(out, "%-*s | %12s | %12s | %6s | within %.1fx\n", w, "benchmark", "ours", baseline, "ratio",
                     target);
        std::fprintf(out, "%s\n", std::string(width + 3 + 12 + 3 + 12 + 3 + 6 + 3 + 11, '-').c_str());
        for (const Line& l : lines) {
            const double ratio = l.ours / l.raw;
            std::fprintf(out, "%-*s | %9.3f ms | %9.3f ms | %6.2f | %s\n", w, l.title.c_str(), l.ours, l.raw, ratio,
                         ratio <= target ? "yes" : "NO");
        }
        return true;
    }

    // The time of one benchmark that ran, by its name.
    std::optional<RunTime> runTime(const std::string& name) const
    {
        const auto found = m_results.find(name);
        if (found == m_results.end())
            return std::nullopt;
        return RunTime{found->second.milliseconds, found->second.label};
    }

private:
    struct Result {
        double milliseconds = 0;
        bool fastest = false;
        std::string label;
    };

    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::map<std::string, Result> m_results;
};

void printHelp()
{
    std::printf("tavrin_bench: the store and the counter against raw SQLite on generated large shops.\n"
                "  --articles=N        articles in the generated shop (default 5000)\n"
                "  --wide-articles=N   articles in the second shop of the counter (default 20000; 0: none)\n"
                "  --data=FOLDER       where generated shops are cached (default %s)\n"
                "  --regenerate        generate the cached shops again\n"
                "The server benchmarks (--benchmark_filter=server) need TAVRIN_TEST_SERVER (scripts/testserver).\n\n",
                TAVRIN_BENCH_DATA);
    benchmark::PrintDefaultHelp();
}

bool copyShop(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(to + suffix);
    return QFile::copy(from, to);
}

void removeShop(const QString& path)
{
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(path + suffix);
    QDir().rmdir(QFileInfo(path).path());
}

void removeScratch(const std::vector<CounterShop>& shops)
{
    for (const CounterShop& c : shops)
        removeShop(c.scratch);
}

// The copy of the shop of that size that the benchmarks which write book on.
QString scratchPath(const QString& dataFolder, const LargeShopSize& size)
{
    return dataFolder + u"/large-shop-"_s + QString::number(size.articles) + u"-scratch/bat.mdb"_s;
}

// The cached shop of that size, generated first when there is none.
std::optional<LargeShop> obtainShop(const QString& dataFolder, const LargeShopSize& size, bool regenerate,
                                    QString* error)
{
    if (!QFileInfo(dataFolder + u"/large-shop-"_s + QString::number(size.articles) + u"/bat.mdb"_s).isFile() ||
        regenerate)
        std::fprintf(stderr, "Generating a shop of %d articles in %s (only the first time; about a minute)...\n",
                     size.articles, qPrintable(dataFolder));
    return largeShop(dataFolder, size, regenerate, error);
}

std::string describeShop(const LargeShopSize& size, const LargeShop& shop)
{
    const std::string origin = shop.generatedNow ? "generated by this run in " : "cached, generated earlier in ";
    return std::to_string(size.articles) + " articles, " + std::to_string(size.sales) + " sales, " +
           std::to_string(size.purchases) + " purchases, " + std::to_string(size.transfers) + " transfers, " +
           std::to_string(historyShifts()) + " handovers with " + std::to_string(size.snapshotSample) +
           " snapshot rows each; " + origin + QString::number(shop.generationSeconds, 'f', 1).toStdString() + " s";
}

} // namespace

} // namespace tavrin::bench

int main(int argc, char** argv)
{
    using namespace tavrin::bench;
    // The counter benchmarks show real widgets; they run headless unless a platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every message box is also logged; the checkout benchmark's success message (recorded, not
    // shown) would otherwise fill the output.
    QLoggingCategory::setFilterRules(u"tavrin.messages.info=false"_s);

    // Our own flags are taken out; the rest goes to the benchmark library, after defaults that
    // repeat each benchmark five times in shuffled order and show only the summaries (a flag
    // given later wins).
    Setup& s = setup();
    QString dataFolder = QString::fromUtf8(TAVRIN_BENCH_DATA);
    bool regenerate = false;
    bool console = true;
    std::vector<std::string> args = {argv[0], "--benchmark_repetitions=5",
                                     "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_display_aggregates_only=true"};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--articles=")) {
            s.size.articles = std::max(1, QString::fromUtf8(arg.substr(11)).toInt());
        } else if (arg.starts_with("--wide-articles=")) {
            s.wideSize.articles = std::max(0, QString::fromUtf8(arg.substr(16)).toInt());
        } else if (arg.starts_with("--data=")) {
            dataFolder = QString::fromUtf8(arg.substr(7));
        } else if (arg == "--regenerate") {
            regenerate = true;
        } else {
            if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console")
                console = false;
            args.emplace_back(arg);
        }
    }
    std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    int count = static_cast<int>(pointers.size());
    benchmark::Initialize(&count, pointers.data(), printHelp);
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data()))
        return 1;

    QString error;
    const std::optional<LargeShop> shop = obtainShop(dataFolder, s.size, regenerate, &error);
    if (!shop) {
        std::fprintf(stderr, "tavrin_bench: %s\n", qPrintable(error));
        return 1;
    }
    s.shop = *shop;
    s.scratch = scratchPath(dataFolder, s.size);
    // The wider shop has the same trading history as the first one, only more articles: the
    // history is most of the generating time, so it takes about as long (13 s for 20,000 articles
    // against 22 s for 5,000 on a shared two-core machine).
    const bool wide = s.wideSize.articles > 0 && s.wideSize.articles != s.size.articles;
    s.wideSize.sales = s.size.sales;
    s.wideSize.purchases = s.size.purchases;
    s.wideSize.transfers = s.size.transfers;
    s.wideSize.snapshotSample = s.size.snapshotSample;
    if (wide) {
        const std::optional<LargeShop> made = obtainShop(dataFolder, s.wideSize, regenerate, &error);
        if (!made) {
            std::fprintf(stderr, "tavrin_bench: %s\n", qPrintable(error));
            return 1;
        }
        s.wideShop = *made;
        s.wideScratch = scratchPath(dataFolder, s.wideSize);
    }
    std::vector<CounterShop> counterShops = {{s.size.articles, s.shop.path, s.scratch}};
    if (wide)
        counterShops.push_back({s.wideSize.articles, s.wideShop.path, s.wideScratch});
    for (const CounterShop& c : counterShops) {
        if (!copyShop(c.path, c.scratch)) {
            std::fprintf(stderr, "tavrin_bench: cannot copy the shop to %s\n", qPrintable(c.scratch));
            removeScratch(counterShops);
            return 1;
        }
    }
    // The scans run on the widest shop's copy, its articles given two codes each.
    const QString scanShop = wide ? s.wideScratch : s.scratch;
    if (const QString failed = addScanCodes(scanShop); !failed.isEmpty()) {
        std::fprintf(stderr, "tavrin_bench: %s\n", qPrintable(failed));
        removeScratch(counterShops);
        return 1;
    }
    std::vector<QString> problems = {checkReads(),
                                     checkCheckout(),
                                     checkStock(s.scratch, s.size.articles),
                                     checkStatistics(s.shop.path),
                                     checkHistory(s.shop.path),
                                     checkStockView(s.shop.path),
                                     checkOwnerFigures(s.shop.path)};
    for (const CounterShop& c : counterShops)
        problems.push_back(checkCounter(c));
    problems.push_back(checkSearch(s.shop.path));
    problems.push_back(checkScan(scanShop));
    for (const QString& problem : problems) {
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "tavrin_bench: %s\n", qPrintable(problem));
            removeScratch(counterShops);
            return 1;
        }
    }

    const std::string shopLine = describeShop(s.size, s.shop);
    const std::string wideLine = wide ? describeShop(s.wideSize, s.wideShop) : std::string();
    benchmark::AddCustomContext("large shop", shopLine);
    benchmark::AddCustomContext("shop file", s.shop.path.toStdString());
    if (wide) {
        benchmark::AddCustomContext("wide shop", wideLine);
        benchmark::AddCustomContext("wide shop file", s.wideShop.path.toStdString());
    }
    benchmark::AddCustomContext("build type", TAVRIN_BENCH_BUILD_TYPE[0] ? TAVRIN_BENCH_BUILD_TYPE : "(none)");

    const std::vector<BenchPair> store = storePairs();
    const std::vector<BenchPair> counter = counterPairs(counterShops);
    registerBenchmarks(store);
    registerBenchmarks(counter);
    const std::vector<BenchPair> stock = stockPairs(s.shop.path, s.scratch, s.size.articles);
    registerBenchmarks(stock);
    const std::vector<BenchPair> statisticsLoop = statisticsLoopPairs(s.shop.path);
    const std::vector<BenchPair> statisticsRaw = statisticsRawPairs(s.shop.path);
    registerStatisticsBenchmarks(statisticsLoop);
    registerStatisticsBenchmarks(statisticsRaw);
    // The handover history and the sales query: within 2 times the bare statements.
    const std::vector<BenchPair> history = historyPairs(s.shop.path);
    registerBenchmarks(history);
    // The stock view and the purchase and transfer histories: within 2 times the bare queries.
    const std::vector<BenchPair> stockView = stockViewPairs(s.shop.path);
    registerBenchmarks(stockView);
    // The owner's figures: the 明细 page of a year and the reorder list, within 2 times the bare reads.
    const std::vector<BenchPair> owner = ownerPairs(s.shop.path);
    registerBenchmarks(owner);
    // The quick search: a letter typed within a third of a refill.
    const std::vector<BenchPair> search = searchPairs(s.shop.path, s.size.articles);
    registerBenchmarks(search);
    // A scan: within 2 times the bare lookup of its code.
    const std::vector<BenchPair> scans = scanPairs(scanShop);
    registerBenchmarks(scans);
    const std::vector<BenchPair> scanOrClick = scanClickPairs(scanShop);
    registerBenchmarks(scanOrClick);
    // The store on a server: within 1.5 times libpq, beside the same on the shop file.
    const std::vector<ServerBench> server = serverBenchmarks(s.shop.path, s.scratch, s.size.articles);
    registerServerBenchmarks(server);
    TableReporter reporter{std::unique_ptr<benchmark::BenchmarkReporter>(benchmark::CreateDefaultDisplayReporter())};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    finishServerBenchmarks();
    removeScratch(counterShops);

    std::FILE* out = console ? stdout : stderr;
    std::fprintf(out, "\nlarge shop: %s\n", shopLine.c_str());
    if (wide)
        std::fprintf(out, "wide shop: %s\n", wideLine.c_str());
    reporter.printTable(out, "the store", "raw SQLite", store, kStoreTarget);
    std::vector<BenchPair> refills;
    std::vector<BenchPair> checkouts;
    for (const BenchPair& pair : counter)
        (pair.name.rfind("checkout", 0) == 0 ? checkouts : refills).push_back(pair);
    if (reporter.printTable(out, "the counter", "baseline", refills, kCounterTarget))
        std::fprintf(out, "baseline of a goods refill: all articles read through the SQLite C API.\n");
    if (reporter.printTable(out, "a checkout at the counter", "baseline", checkouts, kCheckoutTarget))
        std::fprintf(out, "baseline of a checkout: the ten lines booked through the SQLite C API in one transaction,\n"
                          "their entries written to an operation log file so, then the ten rows read, at the\n"
                          "counter's pace (a cart filled and emptied between the timed checkouts); ours also\n"
                          "updates their rows in the list and draws it.\n");
    reporter.printTable(out, "stock-in booking", "raw SQLite", {stock[0]}, kStoreTarget);
    if (reporter.printTable(out, "stock-in window", "baseline", {stock[1]}, kCounterTarget))
        std::fprintf(out, "baseline of the stock-in window: all articles read through the SQLite C API.\n");
    reporter.printTable(out, "the statistics", "article loop", statisticsLoop, kStatisticsLoopTarget);
    reporter.printTable(out, "the statistics", "raw SQLite", statisticsRaw, kStatisticsRawTarget);
    if (reporter.printTable(out, "the history windows", "bare SQL", history, 2.0))
        std::fprintf(
            out, "a list that filled worse than linearly in its rows would show a ratio at twelve months well above\n"
                 "the one at one month.\n");
    if (reporter.printTable(out, "the stock view and histories", "bare query", stockView, 2.0))
        std::fprintf(out, "baseline of the stock view: all articles read through the SQLite C API;\n"
                          "of the histories: the same rows read through the store, without the window.\n");
    if (reporter.printTable(out, "the owner's figures", "bare read", owner, kOwnerTarget))
        std::fprintf(out, "baseline of 明细: the purchase and sales rows up to the year's end read in the costing's\n"
                          "order through the SQLite C API; of the reorder list: all articles and the last priced\n"
                          "purchases read so.\n");
    if (reporter.printTable(out, "the quick search", "refill", search, 1.0 / 3.0))
        std::fprintf(out, "baseline: a goods refill with the search empty, in the same run.\n");
    if (reporter.printTable(out, "scans", "bare lookup", scans, 2.0))
        std::fprintf(out, "baseline: the code's article read by the code's key through the SQLite C API.\n");
    if (reporter.printTable(out, "a scan against a double click", "by hand", scanOrClick, 2.0))
        std::fprintf(out, "baseline: the same article's row selected and put into the cart as a double click does.\n");
    printServerTable(out, server, [&reporter](const std::string& name) { return reporter.runTime(name); });
    return 0;
}
