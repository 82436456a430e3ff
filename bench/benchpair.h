#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace tavrin::bench {

// One operation of ours beside its baseline, both measured in the same run. They are registered as
// <name>/<side> and <name>/raw, and the summary table shows both times with their ratio.
struct BenchPair {
    std::string name;
    std::string title;
    std::string side; // the name of our side: "store" for the store's reads and writes
    std::function<void(benchmark::State&)> ours;
    std::function<void(benchmark::State&)> raw;
};

// Sets the items processed and the label ("5000 rows").
inline void rowsProcessed(benchmark::State& state, long long rows, const char* what = "rows")
{
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetLabel(std::to_string(rows) + ' ' + what);
}

} // namespace tavrin::bench
