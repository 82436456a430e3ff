#pragma once

#include "benchpair.h"

#include "store/datetimetext.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// The business statistics of one year (2024) on the large shop: the figures computed with the
// grouped statements beside the same figures computed article by article (one sum per article, as
// the catalogue grows), and beside the bare grouped statements through the SQLite C API.
Period statisticsYear();
std::vector<BenchPair> statisticsLoopPairs(const QString& shopPath);
std::vector<BenchPair> statisticsRawPairs(const QString& shopPath);
// Registers the pairs. The article loop takes minutes on the large shop: it runs once.
void registerStatisticsBenchmarks(const std::vector<BenchPair>& pairs);

// The three ways give the same figures; empty when they do, else what differs. The loop is checked
// on one day, the bare statements on the whole year.
QString checkStatistics(const QString& shopPath);

// Grouped figures ≥ 10 times faster than the loop (ratio ≤ 0.1); within 2 times the bare statements.
constexpr double kStatisticsLoopTarget = 0.1;
constexpr double kStatisticsRawTarget = 2.0;

} // namespace tavrin::bench
