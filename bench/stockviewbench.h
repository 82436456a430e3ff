#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// The stock view and the two histories on a large shop (a QApplication must exist), each beside
// the bare query it rests on, in the same run:
//  - stock_view: the query of every article in an open stock detail window (both lists filled
//    and sorted, the totals), with one round of events. Baseline: all articles read through the
//    SQLite C API with the store's statement.
//  - purchases_year: one year of purchases queried in an open purchase-history window (the list
//    filled, the totals, the sort by time with the columns fitted), with one round of events.
//    Baseline: the same year of purchases read through the store.
//  - transfers_year: the replenishment-history window opened on one year (the period read, the
//    list filled, the totals, the sort by time), shown with one round of events. Baseline: the
//    same year of transfers read through the store.
std::vector<BenchPair> stockViewPairs(const QString& shop);

// The windows show what the store reads; empty when they do, otherwise what is wrong.
QString checkStockView(const QString& shop);

} // namespace tavrin::bench
