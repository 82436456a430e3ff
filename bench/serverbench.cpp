/*
 * Runs the store's reads, a ten-line checkout and the desk refill on a PostgreSQL test server,
 * each beside the same work through libpq and on the shop file, then prints the comparison.
 * serverBenchmarks records the shop file, its scratch copy and the article count in the
 * process-wide ServerRun, and builds each ServerBench with threeSides; registerServerBenchmarks
 * turns every side into a Google Benchmark. Whichever side runs first sets up the server database
 * through serverShopOrSkip, which also compares all sides' rows with checkServer and caches the
 * outcome for later sides. finishServerBenchmarks drops the run's copy, and printServerTable reads
 * the times back by name.
 */
#include "serverbench.h"

#include "benchpair.h"
#include "checkout.h"
#include "counterbench.h"
#include "largeshop.h"
#include "rawpg.h"
#include "samerows.h"
#include "servershop.h"

#include "store/shopdatabase.h"

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// What the server benchmarks run on: set when they are made, the server database when the first of
// them runs.
struct ServerRun {
    // The shop file that the file side reads and that checkServer compares the server against.
    QString shopFile;
    // The copy of the shop file on which the file side's checkout books.
    QString fileScratch;
    // Passed to serverShop to name the database and to every Till.
    int articles = 0;
    // Filled from testServer() on the first try; finishServerBenchmarks drops the scratch on it.
    QString server;
    // Set before the set-up starts, so a failed set-up is never retried: every later benchmark
    // skips with the same problem.
    bool tried = false;
    // Empty until serverShop succeeds. It stays set even when checkServer then reports a problem,
    // so the scratch is still dropped at the end.
    std::optional<ServerShop> shop;
    std::string problem; // why every server benchmark skips
};

// A function-local static, so there is one ServerRun per process, made on first use and shared by
// the builders, the benchmarks and the table.
ServerRun& serverRun()
{
    static ServerRun r;
    return r;
}

// Declared ahead because serverShopOrSkip calls it; it is defined below.
QString checkServer(const ServerShop& shop);

// The server database, set up and checked the first time it is asked for; nullptr, with the
// benchmark skipped, when there is none.
const ServerShop* serverShopOrSkip(benchmark::State& state)
{
    ServerRun& r = serverRun();
    // Only the first benchmark to run gets here. It reads the environment, loads or finds the
    // database and makes the scratch, all outside that benchmark's timed loop.
    if (!r.tried) {
        r.tried = true;
        r.server = testServer();
        if (r.server.isEmpty()) {
            r.problem = "no test server: TAVRIN_TEST_SERVER is unset (scripts/testserver start DIR; . DIR/env)";
        } else {
            std::fprintf(stderr, "Setting up the server database of %d articles on %s...\n", r.articles,
                         qPrintable(r.server));
            QString error;
            r.shop = serverShop(r.server, r.shopFile, r.articles, &error);
            if (!r.shop) {
                r.problem = error.toStdString();
            } else {
                std::fprintf(stderr, "%s in %.1f s\n",
                             r.shop->loadedNow ? "Loaded it and made the run's copy"
                                               : "Found it loaded, made the run's copy",
                             r.shop->loadSeconds);
                // A database that was set up still counts as failed when the sides disagree;
                // checkServer's message becomes the problem, and an empty message means ready.
                r.problem = checkServer(*r.shop).toStdString();
            }
        }
    }
    // Every call, including the first, ends with this test. The message's c_str lives in the
    // static ServerRun, so it outlives the skip.
    if (!r.problem.empty()) {
        state.SkipWithError(r.problem.c_str());
        return nullptr;
    }
    return &*r.shop;
}

// ---------------------------------------------------------------- the benchmarks

template <typename Read> void readStore(benchmark::State& state, const QString& location, Read read)
{
    // The database is opened once per benchmark, outside the loop, so only the read is timed. rows
    // keeps the size of the last read, which is reported as rows per iteration, and DoNotOptimize
    // keeps the result from being dropped.
    const auto db = ShopDatabase::open(location);
    if (!db) {
        state.SkipWithError("cannot open the shop database");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto all = read(*db);
        rows = all.size();
        benchmark::DoNotOptimize(all);
    }
    rowsProcessed(state, rows);
}

// The libpq counterpart of readStore. The same read lambda works for both because articlesOf and
// monthOf are generic.
template <typename Read> void readLibpq(benchmark::State& state, const QString& address, Read read)
{
    RawServer db(address);
    if (!db.isOpen()) {
        state.SkipWithError("cannot connect to the server database");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto all = read(db);
        rows = all.size();
        benchmark::DoNotOptimize(all);
    }
    rowsProcessed(state, rows);
}

// location is a scratch copy, so the bookings change only the copy. A failed booking skips the
// benchmark and leaves the loop; kCheckoutLines lines are reported per iteration.
void checkoutStore(benchmark::State& state, const QString& location)
{
    const auto db = ShopDatabase::open(location);
    if (!db) {
        state.SkipWithError("cannot open the copy of the shop");
        return;
    }
    Till till(serverRun().articles);
    for (auto _ : state) {
        if (!storeCheckout(*db, till.next(), till.at())) {
            state.SkipWithError("the checkout failed");
            break;
        }
    }
    rowsProcessed(state, static_cast<qsizetype>(kCheckoutLines), "lines");
}

// Books on the same scratch database as the store side, through a raw connection.
void checkoutLibpq(benchmark::State& state, const QString& address)
{
    RawServer db(address);
    if (!db.isOpen()) {
        state.SkipWithError("cannot connect to the copy of the server database");
        return;
    }
    Till till(serverRun().articles);
    for (auto _ : state) {
        if (!rawCheckout(db, till.next(), till.at())) {
            state.SkipWithError("the checkout failed");
            break;
        }
    }
    rowsProcessed(state, static_cast<qsizetype>(kCheckoutLines), "lines");
}

// Generic lambdas, so one read serves a ShopDatabase and a RawServer, both of which offer
// articles() and sales().
const auto articlesOf = [](auto& db) { return db.articles(); };
// The benchmark month lies inside serverSalesPeriod(), the months loaded onto the server.
const auto monthOf = [](auto& db) { return db.sales(benchmarkMonth()); };

// The three sides of one benchmark: on the server (given the server database), through libpq (given
// the server database) and on the shop file (given the shop file and its copy).
template <typename Server, typename Libpq, typename File>
ServerBench threeSides(std::string name, std::string title, std::string side, double target, Server server, Libpq libpq,
                       File file)
{
    // Each side first asks for the server shop, so any side can be the one that sets it up. The
    // file side needs no server for its own work, yet it skips with the others when there is none.
    // The paths are read from serverRun() when the side runs, not when it is built.
    return {std::move(name),
            std::move(title),
            std::move(side),
            target,
            [server](benchmark::State& s) {
                if (const ServerShop* shop = serverShopOrSkip(s))
                    server(s, *shop);
            },
            [libpq](benchmark::State& s) {
                if (const ServerShop* shop = serverShopOrSkip(s))
                    libpq(s, *shop);
            },
            [file](benchmark::State& s) {
                if (serverShopOrSkip(s))
                    file(s, serverRun().shopFile, serverRun().fileScratch);
            }};
}

// ---------------------------------------------------------------- checking that the sides agree

// The reads give equal, non-empty rows on the server through the store and through libpq, and on
// the shop file through the store; one checkout booked by the store and one by libpq on the run's
// copy write the same sale lines and move the same counters by the same amounts.
QString checkServer(const ServerShop& shop)
{
    // The store and a raw connection to the kept database, plus the shop file opened read-only.
    const auto store = ShopDatabase::open(shop.address);
    const auto file = ShopDatabase::open(serverRun().shopFile, nullptr, ShopDatabase::Access::ReadOnly);
    RawServer raw(shop.address);
    if (!store || !file || !raw.isOpen())
        return u"cannot open the server database or the shop file: "_s + raw.error();
    // Empty article lists would compare equal on every side, so an empty read from the store is
    // rejected first.
    const QList<Article> articles = store->articles();
    if (articles.isEmpty() || !sameRows(articles, raw.articles(), sameArticle))
        return u"the articles read through the store and through libpq differ"_s;
    if (!sameRows(articles, file->articles(), sameArticle))
        return u"the articles on the server and in the shop file differ"_s;
    const QList<SaleLine> sales = store->sales(benchmarkMonth());
    if (sales.isEmpty() || !sameRows(sales, raw.sales(benchmarkMonth()), sameSale))
        return u"the month of sales read through the store and through libpq differs"_s;
    if (!sameRows(sales, file->sales(benchmarkMonth()), sameSale))
        return u"the month of sales on the server and in the shop file differs"_s;

    // A Till of its own; the store books its next checkout on the scratch copy first.
    Till till(serverRun().articles);
    const Checkout lines = till.next();
    {
        // The scope closes the store's connection to the copy before the raw connection below is
        // made.
        const auto scratch = ShopDatabase::open(shop.scratch);
        if (!scratch || !storeCheckout(*scratch, lines, till.at()))
            return u"the store's checkout on the server failed"_s;
    }
    RawServer booking(shop.scratch);
    if (!booking.isOpen())
        return u"cannot connect to the copy of the server database: "_s + booking.error();
    const int count = static_cast<int>(kCheckoutLines);
    // The last kCheckoutLines sale lines after the store's booking, to compare with those that the
    // libpq booking adds next.
    const QList<SaleLine> byStore = booking.lastSales(count);
    QList<Article> afterStore;
    // Reads each booked article's state after the store's booking inside a transaction that is
    // rolled back; an article not found becomes a default Article, which then fails the comparison
    // below.
    for (const CheckoutLine& line : lines) {
        booking.begin();
        afterStore.append(booking.article(line.id).value_or(Article()));
        booking.rollback();
    }
    // libpq books the same lines on the same copy, after the store.
    if (!rawCheckout(booking, lines, till.at()))
        return u"the libpq checkout failed: "_s + booking.error();
    // The store's read must hold exactly count lines, equal to the lines the libpq booking wrote.
    if (byStore.size() != count || !sameRows(byStore, booking.lastSales(count), sameSale))
        return u"the checkouts on the server wrote different sale lines"_s;
    // The libpq booking must move each article as the store did: from the state after the store's
    // booking, bar drops and sold rises by the line's quantity. For example, bar "12" and sold "3"
    // with quantity 2 are expected as bar "10" and sold "5". Both fields are text, parsed with
    // toLongLong.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Article expected = afterStore[static_cast<qsizetype>(i)];
        expected.bar = QString::number(expected.bar.toLongLong() - lines[i].quantity);
        expected.sold = QString::number(expected.sold.toLongLong() + lines[i].quantity);
        booking.begin();
        const std::optional<Article> now = booking.article(lines[i].id);
        booking.rollback();
        if (!now || !sameArticle(*now, expected))
            return u"the checkouts on the server changed the articles differently"_s;
    }
    return {};
}

// The fastest of the repetitions, as the other benchmarks count.
double fastest(const std::vector<double>& times)
{
    // Registered as the "min" statistic, so each benchmark also reports its fastest repetition; no
    // times gives 0.0.
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

} // namespace

std::vector<ServerBench> serverBenchmarks(const QString& shopFile, const QString& fileScratch, int articles)
{
    // Only records the inputs that the benchmarks read when they run; nothing touches the server
    // here.
    ServerRun& r = serverRun();
    r.shopFile = shopFile;
    r.fileScratch = fileScratch;
    r.articles = articles;
    // The store's reads and writes: within 1.5 times libpq, as on a file within 1.5 times SQLite.
    // The counter does more than the store: within 3 times the read of the articles.
    return {
        threeSides(
            "server/articles", "all articles", "store", 1.5,
            [](benchmark::State& s, const ServerShop& shop) { readStore(s, shop.address, articlesOf); },
            [](benchmark::State& s, const ServerShop& shop) { readLibpq(s, shop.address, articlesOf); },
            [](benchmark::State& s, const QString& file, const QString&) { readStore(s, file, articlesOf); }),
        threeSides(
            "server/month_of_sales", "one month of sales", "store", 1.5,
            [](benchmark::State& s, const ServerShop& shop) { readStore(s, shop.address, monthOf); },
            [](benchmark::State& s, const ServerShop& shop) { readLibpq(s, shop.address, monthOf); },
            [](benchmark::State& s, const QString& file, const QString&) { readStore(s, file, monthOf); }),
        threeSides(
            "server/checkout_10_lines", "checkout in one transaction", "store", 1.5,
            [](benchmark::State& s, const ServerShop& shop) { checkoutStore(s, shop.scratch); },
            [](benchmark::State& s, const ServerShop& shop) { checkoutLibpq(s, shop.scratch); },
            [](benchmark::State& s, const QString&, const QString& scratch) { checkoutStore(s, scratch); }),
        threeSides(
            "server/goods_refill/by_type", "goods refill, sort 1: type as text", "desk", 3.0,
            [](benchmark::State& s, const ServerShop& shop) { refillDesk(s, shop.address, u"1"_s); },
            [](benchmark::State& s, const ServerShop& shop) { readLibpq(s, shop.address, articlesOf); },
            [](benchmark::State& s, const QString& file, const QString&) { refillDesk(s, file, u"1"_s); }),
    };
}

void registerServerBenchmarks(const std::vector<ServerBench>& benches)
{
    // Without a test server each says so once rather than once a repetition.
    const bool once = testServer().isEmpty();
    for (const ServerBench& b : benches) {
        // Real time: a booking waits for the server, which the CPU time would leave out.
        for (const auto& [side, function] : {std::pair{b.side, b.server}, std::pair{std::string("libpq"), b.libpq},
                                             std::pair{std::string("file"), b.file}}) {
            // The name is built as name/side, name/libpq and name/file, which are the same names
            // that printServerTable looks up. Times are in milliseconds, with the fastest
            // repetition added as "min".
            benchmark::internal::Benchmark* registered =
                benchmark::RegisterBenchmark((b.name + '/' + side).c_str(), function)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->ComputeStatistics("min", fastest);
            if (once)
                registered->Repetitions(1);
        }
    }
}

// Only the run's copy is dropped; the kept database stays for later runs.
void finishServerBenchmarks()
{
    ServerRun& r = serverRun();
    if (r.shop)
        dropServerScratch(r.server, *r.shop);
}

// A benchmark is listed only when both its server side and its libpq side have times; a missing
// file time shows as "-". The title column is at least 40 wide, widened to the longest title.
bool printServerTable(std::FILE* out, const std::vector<ServerBench>& benches, const RunTimes& times)
{
    struct Line {
        std::string title;
        double target;
        double server;
        double libpq;
        std::optional<double> file;
    };
    std::vector<Line> lines;
    std::size_t width = 40;
    for (const ServerBench& b : benches) {
        const std::optional<RunTime> server = times(b.name + '/' + b.side);
        const std::optional<RunTime> libpq = times(b.name + "/libpq");
        if (!server || !libpq)
            continue;
        const std::optional<RunTime> file = times(b.name + "/file");
        lines.push_back({b.title + ", " + b.side + " (" + server->label + ")", b.target, server->milliseconds,
                         libpq->milliseconds, file ? std::optional(file->milliseconds) : std::nullopt});
        width = std::max(width, lines.back().title.size());
    }
    if (lines.empty())
        return false;
    const ServerRun& r = serverRun();
    const int w = static_cast<int>(width);
    std::fprintf(out, "\nthe store on a server: wall-clock time per call, fastest repetition\n");
    if (r.shop)
        std::fprintf(out, "server: %s; %lld articles and %lld sales (%s to %s), %s\n", qPrintable(r.shop->serverInfo),
                     static_cast<long long>(r.shop->articles), static_cast<long long>(r.shop->sales),
                     qPrintable(storeDateTimeText(serverSalesPeriod().from)),
                     qPrintable(storeDateTimeText(serverSalesPeriod().to)),
                     r.shop->loadedNow ? "loaded by this run" : "kept from an earlier run");
    std::fprintf(out, "%-*s | %12s | %12s | %6s | %-11s | %12s | %11s\n", w, "benchmark", "server", "raw libpq",
                 "ratio", "within", "file", "server/file");
    // The rule's length is the sum of the column widths, each " | " separator adding 3.
    std::fprintf(out, "%s\n", std::string(width + 3 + 12 + 3 + 12 + 3 + 6 + 3 + 11 + 3 + 12 + 3 + 11, '-').c_str());
    for (const Line& l : lines) {
        // Example: with target 1.5, server 3.0 ms and libpq 2.5 ms, the ratio is 1.20 and the
        // column reads "1.5x yes".
        const double ratio = l.server / l.libpq;
        char target[16];
        std::snprintf(target, sizeof target, "%.1fx %s", l.target, ratio <= l.target ? "yes" : "NO");
        if (l.file)
            std::fprintf(out, "%-*s | %9.3f ms | %9.3f ms | %6.2f | %-11s | %9.3f ms | %11.2f\n", w, l.title.c_str(),
                         l.server, l.libpq, ratio, target, *l.file, l.server / *l.file);
        else
            std::fprintf(out, "%-*s | %9.3f ms | %9.3f ms | %6.2f | %-11s | %12s | %11s\n", w, l.title.c_str(),
                         l.server, l.libpq, ratio, target, "-", "-");
    }
    std::fprintf(out, "raw libpq: the same statements prepared once, run with PQexecPrepared, text results, all rows\n"
                      "in one result (for the refill: the read of all articles); file: the same on the shop file.\n");
    return true;
}

} // namespace tavrin::bench
