#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// The owner's figures on a large shop, each beside the bare statements they rest on, in the same run:
//  - cost_detail_year: the rows of the statistics window's page "明细" for one year (2024): the
//    costing's pass over every purchase and sale up to the year's end, the sales summed per article,
//    per type and per member of staff with their text rows. Baseline: the same purchase and sales
//    rows read in the same order through the SQLite C API, each value taken out.
//  - reorder_list: the reorder list of the stock view's warned articles with its rows and total.
//    Baseline: all articles and the last priced purchases read through the SQLite C API with the
//    store's statements.
std::vector<BenchPair> ownerPairs(const QString& shop);

// Both sides agree: the pieces and takings of the year, and the warned articles. Empty when they
// do, else what differs.
QString checkOwnerFigures(const QString& shop);

// Within 2 times the bare statements.
constexpr double kOwnerTarget = 2.0;

} // namespace tavrin::bench
