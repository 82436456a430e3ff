// The store's speed on a large shop, each operation beside the same work done straight through the
// SQLite C API. Run build/<folder>/bin/tavrin_bench; it ends with a table of both times and their
// ratio. Besides the usual --benchmark_* flags it takes:
//   --articles=N   articles in the generated shop (default 5000)
//   --data=FOLDER  where generated shops are cached (default: bench-data in the build folder)
//   --regenerate   throw the cached shop away and generate it again

#include "largeshop.h"
#include "rawshop.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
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
};

Setup& setup()
{
    static Setup s;
    return s;
}

// ---------------------------------------------------------------- one checkout at the counter

constexpr std::size_t kCheckoutLines = 10;

struct CheckoutLine {
    qint64 id = 0;
    qint64 quantity = 0;
};
using Checkout = std::array<CheckoutLine, kCheckoutLines>;

// Hands out checkouts of ten different articles, one a minute. Both sides of a benchmark get the
// same sequence.
class Till {
public:
    explicit Till(int articles) : m_articles(articles) {}

    Checkout next()
    {
        Checkout lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            qint64 id = 0;
            do
                id = std::uniform_int_distribution<qint64>(1, m_articles)(m_random);
            while (std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i),
                               [id](const CheckoutLine& l) { return l.id == id; }));
            lines[i] = {id, std::uniform_int_distribution<qint64>(1, 3)(m_random)};
        }
        m_at = m_at.addSecs(60);
        return lines;
    }
    const QDateTime& at() const { return m_at; }

private:
    std::mt19937 m_random{7};
    qint64 m_articles;
    QDateTime m_at{QDate(2026, 1, 1), QTime(8, 0), Qt::UTC};
};

// What one line books: the article's new bar stock and shift sales, and its sale line.
struct Booking {
    qint64 bar = 0;
    qint64 sold = 0;
    SaleLine sale;
};

Booking bookingFor(const Article& a, qint64 quantity, const QDateTime& at)
{
    const double total = readNumber(a.price) * static_cast<double>(quantity);
    return {a.bar.toLongLong() - quantity,
            a.sold.toLongLong() + quantity,
            {at, {}, a.type, a.name, quantity, a.price, numberText(total), u"小王"_s}};
}

bool storeCheckout(ShopDatabase& db, const Checkout& lines, const QDateTime& at)
{
    ShopDatabase::Transaction tx(db);
    for (const CheckoutLine& line : lines) {
        const std::optional<Article> a = db.article(line.id);
        if (!a)
            return false;
        const Booking b = bookingFor(*a, line.quantity, at);
        if (!db.setBarAndSold(line.id, b.bar, b.sold) || !db.insertSale(b.sale))
            return false;
    }
    return tx.commit();
}

bool rawCheckout(RawShop& db, const Checkout& lines, const QDateTime& at)
{
    if (!db.begin())
        return false;
    for (const CheckoutLine& line : lines) {
        const std::optional<Article> a = db.article(line.id);
        bool ok = a.has_value();
        if (ok) {
            const Booking b = bookingFor(*a, line.quantity, at);
            ok = db.setBarAndSold(line.id, b.bar, b.sold) && db.insertSale(b.sale);
        }
        if (!ok) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the benchmarks

void rowsProcessed(benchmark::State& state, qsizetype rows, const char* what = "rows")
{
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetLabel(std::to_string(rows) + ' ' + what);
}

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
    RawShop db(setup().shop.path);
    if (!db.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<Article> all = db.articles();
        rows = all.size();
        benchmark::DoNotOptimize(all);
    }
    rowsProcessed(state, rows);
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

// The pairs of benchmarks, named <pair>/store and <pair>/raw.
struct Pair {
    const char* name;
    const char* title;
    void (*store)(benchmark::State&);
    void (*raw)(benchmark::State&);
};

const Pair kPairs[] = {
    {"articles", "all articles", articlesStore, articlesRaw},
    {"month_of_sales", "one month of sales", monthStore, monthRaw},
    {"checkout_10_lines", "checkout in one transaction", checkoutStore, checkoutRaw},
};

// The fastest of the repetitions: on a shared machine other work only ever adds time.
double fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

void registerBenchmarks()
{
    for (const Pair& p : kPairs) {
        // Real time: a booking waits for the disk, which the CPU time would leave out.
        for (const auto& [side, function] : {std::pair{"/store", p.store}, std::pair{"/raw", p.raw}})
            benchmark::RegisterBenchmark((std::string(p.name) + side).c_str(), function)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->ComputeStatistics("min", fastest);
    }
}

// ---------------------------------------------------------------- checking that both sides agree

bool sameArticle(const Article& a, const Article& b)
{
    return a.id == b.id && a.type == b.type && a.name == b.name && a.price == b.price && a.warning == b.warning &&
           a.spec == b.spec && a.remark == b.remark && a.warehouse == b.warehouse && a.bar == b.bar &&
           a.sold == b.sold && a.purchased == b.purchased && a.added == b.added && a.purchasePrice == b.purchasePrice;
}

bool sameSale(const SaleLine& a, const SaleLine& b)
{
    return a.timeText == b.timeText && a.time == b.time && a.type == b.type && a.name == b.name &&
           a.quantity == b.quantity && a.price == b.price && a.total == b.total && a.user == b.user;
}

template <typename Row, typename Same> bool sameRows(const QList<Row>& a, const QList<Row>& b, Same same)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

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

    void printTable(std::FILE* out, double target) const
    {
        std::fprintf(out, "\nwall-clock time per call, fastest repetition\n");
        std::fprintf(out, "%-40s | %12s | %12s | %6s | within %.1fx\n", "benchmark", "ours", "raw SQLite", "ratio",
                     target);
        std::fprintf(out, "%s\n", std::string(40 + 3 + 12 + 3 + 12 + 3 + 6 + 3 + 11, '-').c_str());
        for (const Pair& p : kPairs) {
            const auto ours = m_results.find(std::string(p.name) + "/store");
            const auto raw = m_results.find(std::string(p.name) + "/raw");
            if (ours == m_results.end() || raw == m_results.end())
                continue;
            const std::string title = std::string(p.title) + " (" + ours->second.label + ")";
            const double ratio = ours->second.milliseconds / raw->second.milliseconds;
            std::fprintf(out, "%-40s | %9.3f ms | %9.3f ms | %6.2f | %s\n", title.c_str(), ours->second.milliseconds,
                         raw->second.milliseconds, ratio, ratio <= target ? "yes" : "NO");
        }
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
    std::printf("tavrin_bench: the store against raw SQLite on a generated large shop.\n"
                "  --articles=N   articles in the generated shop (default 5000)\n"
                "  --data=FOLDER  where generated shops are cached (default %s)\n"
                "  --regenerate   generate the cached shop again\n\n",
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

} // namespace

} // namespace tavrin::bench

int main(int argc, char** argv)
{
    using namespace tavrin::bench;
    QCoreApplication app(argc, argv);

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

    if (!QFileInfo(dataFolder + u"/large-shop-"_s + QString::number(s.size.articles) + u"/bat.mdb"_s).isFile() ||
        regenerate)
        std::fprintf(stderr, "Generating a shop of %d articles in %s (only the first time; about a minute)...\n",
                     s.size.articles, qPrintable(dataFolder));
    QString error;
    const std::optional<LargeShop> shop = largeShop(dataFolder, s.size, regenerate, &error);
    if (!shop) {
        std::fprintf(stderr, "tavrin_bench: %s\n", qPrintable(error));
        return 1;
    }
    s.shop = *shop;
    s.scratch = dataFolder + u"/large-shop-"_s + QString::number(s.size.articles) + u"-scratch/bat.mdb"_s;
    if (!copyShop(s.shop.path, s.scratch)) {
        std::fprintf(stderr, "tavrin_bench: cannot copy the shop to %s\n", qPrintable(s.scratch));
        return 1;
    }
    for (const QString& problem : {checkReads(), checkCheckout()}) {
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "tavrin_bench: %s\n", qPrintable(problem));
            removeShop(s.scratch);
            return 1;
        }
    }

    const std::string origin = s.shop.generatedNow ? "generated by this run in " : "cached, generated earlier in ";
    const std::string shopLine = std::to_string(s.size.articles) + " articles, " + std::to_string(s.size.sales) +
                                 " sales, " + std::to_string(s.size.purchases) + " purchases, " +
                                 std::to_string(s.size.transfers) + " transfers, " + std::to_string(historyShifts()) +
                                 " handovers with " + std::to_string(s.size.snapshotSample) + " snapshot rows each; " +
                                 origin + QString::number(s.shop.generationSeconds, 'f', 1).toStdString() + " s";
    benchmark::AddCustomContext("large shop", shopLine);
    benchmark::AddCustomContext("shop file", s.shop.path.toStdString());
    benchmark::AddCustomContext("build type", TAVRIN_BENCH_BUILD_TYPE[0] ? TAVRIN_BENCH_BUILD_TYPE : "(none)");

    registerBenchmarks();
    TableReporter reporter{std::unique_ptr<benchmark::BenchmarkReporter>(benchmark::CreateDefaultDisplayReporter())};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    removeShop(s.scratch);

    std::FILE* out = console ? stdout : stderr;
    std::fprintf(out, "\nlarge shop: %s\n", shopLine.c_str());
    reporter.printTable(out, 1.5);
    return 0;
}
