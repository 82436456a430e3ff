#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// The quick search of the goods list on a large shop, driven through a real CounterDesk over real
// widgets shown on the offscreen platform (a QApplication must exist):
//  - search_letter/<articles>: the letter "k" typed into the empty search box (the rows that do
//    not match are hidden, the first match is selected), then one round of events so that the
//    list does its layout and paints; emptying the box again is not timed. Baseline, in the same
//    run: CounterDesk::refill() with the search empty, sorted by type, then one round of events.
// Target: the letter within a third of the refill.
std::vector<BenchPair> searchPairs(const QString& shop, int articles);

// Typing the letter hides some rows and keeps the matches; empty when it does, otherwise what is
// wrong.
QString checkSearch(const QString& shop);

} // namespace tavrin::bench
