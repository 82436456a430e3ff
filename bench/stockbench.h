#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// Stock-in on a large shop (a QApplication must exist):
//  - stock_in_50_lines: bookPurchases() of a pending list of 50 lines (50 different articles) on a
//    copy of the shop. Baseline: the same statements (read the article, raise its stock, write the
//    purchase row) straight through the SQLite C API in one transaction.
//  - stock_in_window: the stock-in window opened on the goods-list tab (all articles read, the
//    type filter's entries and the list filled and sorted by type), shown with one round of events.
//    Baseline: all articles read through the SQLite C API.
std::vector<BenchPair> stockPairs(const QString& shop, const QString& scratch, int articles);

// One pending list booked by each side on the copy moves the same figures and writes the same
// rows; empty when it does, otherwise what is wrong.
QString checkStock(const QString& scratch, int articles);

} // namespace tavrin::bench
