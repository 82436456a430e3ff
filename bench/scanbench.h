#pragma once

#include "benchpair.h"

#include <QString>

#include <vector>

namespace tavrin::bench {

// Scans at the counter on a large shop whose articles carry two EAN-13 codes each (40,000 codes on
// the 20,000-article shop), added by addScanCodes() to a copy of the shop before the runs:
//  - scan_lookup/<codes>: ShopDatabase::articleOfBarcode() of a code. Baseline, in the same run:
//    the same statement straight through the SQLite C API, prepared once (the bare lookup by the
//    code's key).
//  - scan_to_cart/<codes>: the keys of a code as a scanner types them (thirteen digits and Enter,
//    5 ms apart by their time stamps) fed to a real CounterDesk over real widgets shown on the
//    offscreen platform, through to the article's line in the cart, then one round of events.
//    Emptying the cart afterwards is not timed. Baseline: the same bare lookup.
// Both take the codes of articles whose bar stock covers one piece, in a fixed random order.
// Target: within 2 times the bare lookup.
std::vector<BenchPair> scanPairs(const QString& shop);

// The scan through to the cart line beside the same article put into the cart by hand, in the same
// run: its goods row selected and CounterDesk::addToCart() called, as a double click does, then one
// round of events (scan_or_click/scan and scan_or_click/raw). Both draw the list and the cart, which
// the bare lookup does not; the scan adds its keys, the lookup and finding the row. Target: within 2 times.
std::vector<BenchPair> scanClickPairs(const QString& shop);

// Gives every article of the shop two codes (a can and a tray) in one booking; empty when done,
// otherwise what went wrong.
QString addScanCodes(const QString& shop);

// A scan through the counter puts a piece of the article of the code into the cart, and the store and the
// bare lookup find the same article for each code; empty when they do, otherwise what is wrong.
QString checkScan(const QString& shop);

} // namespace tavrin::bench
