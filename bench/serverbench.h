#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::bench {

// The store on a PostgreSQL server, each operation in the same run beside the same operation on the
// shop file and beside the same statements straight through libpq (rawpg.h), on the large shop's
// articles and three months of its sales loaded into a server database (servershop.h):
//  - server/articles: ShopDatabase::articles();
//  - server/month_of_sales: ShopDatabase::sales() of the benchmark month;
//  - server/checkout_10_lines: ten lines booked in one transaction (checkout.h), on the run's copy of
//    the server database and on the copy of the shop file;
//  - server/goods_refill/by_type: CounterDesk::refill() by type (counterbench.h); its libpq baseline
//    is the read of all articles.
// Each is registered as server/<name>/<side> (the store, or the desk for the refill), .../libpq and
// .../file. They need the test server that TAVRIN_TEST_SERVER names (scripts/testserver start DIR;
// . DIR/env) and skip with a message without it. The server database is set up and both sides'
// rows compared when the first of them runs, so a run that leaves them out never touches a server.
struct ServerBench {
    std::string name;  // server/<name>
    std::string title; // for the table
    std::string side;  // "store" or "desk"
    double target;     // the most the server side may take, in times the libpq baseline
    std::function<void(benchmark::State&)> server;
    std::function<void(benchmark::State&)> libpq;
    std::function<void(benchmark::State&)> file;
};

// The server benchmarks of the large shop in shopFile with that many articles; fileScratch is the
// copy of the shop file that the file side's checkout books on.
std::vector<ServerBench> serverBenchmarks(const QString& shopFile, const QString& fileScratch, int articles);
void registerServerBenchmarks(const std::vector<ServerBench>& benches);

// Drops the run's copy of the server database, when one was made.
void finishServerBenchmarks();

// The time of a benchmark that ran (its fastest repetition) and its label.
struct RunTime {
    double milliseconds = 0;
    std::string label;
};
using RunTimes = std::function<std::optional<RunTime>(const std::string& name)>;

// The table of the server benchmarks that ran: the server side, libpq and their ratio against the
// target, the file side and the ratio of server to file. False when none ran.
bool printServerTable(std::FILE* out, const std::vector<ServerBench>& benches, const RunTimes& times);

} // namespace tavrin::bench
