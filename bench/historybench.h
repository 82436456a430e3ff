#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// The handover history and the sales query on a large shop, through their real windows shown on
// the offscreen platform (a QApplication must exist), each beside the bare statements it sends
// straight through the SQLite C API:
//  - handover_history/<months>: "{本月查询}" of the history window on its per-shift purchase list
//    (the handover list of the period and every shift's purchase sums), then one round of events.
//    Baseline: the select of the period's handover records and the select of the purchases of the
//    span their shifts cover, with each shift's lines added up.
//  - sales_query/<months> and sales_summary/<months>: the sales of the period into the detail
//    list, without and with the summary view, then one round of events. Baseline: the select of
//    the period's sales.
// Each runs for one month and for twelve, so that a list that filled worse than linearly would
// show as a growing ratio.
std::vector<BenchPair> historyPairs(const QString& shop);

// The windows list what the bare statements find; empty when they do, otherwise what is wrong.
QString checkHistory(const QString& shop);

} // namespace tavrin::bench
