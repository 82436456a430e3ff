#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

// A generated shop the counter runs on.
struct CounterShop {
    int articles = 0;
    QString path;    // left as generated: the refills only read it
    QString scratch; // a copy the checkouts book on; empty for no checkout benchmark
};

// The counter of the main window on a large shop, driven through a real CounterDesk over real
// widgets shown on the offscreen platform (a QApplication must exist):
//  - goods_refill/<articles>/by_type and .../by_price: CounterDesk::refill() with the sort setting
//    1 (type, as text in Chinese collation) or 6 (price, as number), then one round of events so
//    that the list does its layout and paints. Baseline: the articles read through the SQLite C API.
//  - checkout_end_to_end/<articles>: CounterDesk::checkout() of a cart of ten lines filled through
//    addToCart() (the filling is not timed): the booking in one transaction, its rows updated in
//    the list, the ten operation-log entries written by the log's own thread, then one round of
//    events, and the wait until those entries are on disk. Baseline: the same kind of checkout
//    straight through the SQLite C API, its entries written to a log file in one transaction,
//    then the ten rows read again.
std::vector<BenchPair> counterPairs(const std::vector<CounterShop>& shops);

// The measured part of goods_refill: CounterDesk::refill() with that sort setting on a counter over
// the shop at location (a file or a server address), then one round of events.
void refillDesk(benchmark::State& state, const QString& location, const QString& sortSetting);

// Baseline: all articles of a shop read through the SQLite C API.
void readArticlesRaw(benchmark::State& state, const QString& shop);

// A refill of the goods list shows every article of the shop, sorted by type; empty when it does,
// otherwise what is wrong.
QString checkCounter(const CounterShop& shop);

} // namespace tavrin::bench
