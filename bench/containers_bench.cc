// Array append and SortedMap lookup beside std::vector and std::map.
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

// Each iteration builds a fresh Array from empty, so the time includes every growth step and the
// release at the end of the scope. DoNotOptimize on begin() and ClobberMemory keep the appends
// from being optimized away.
void BM_ArrayAppend(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Array<int> a;
        for (int i = 0; i < n; i++) {
            a.Append(i);
        }
        benchmark::DoNotOptimize(a.begin());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The std::vector counterpart has the same loop shape and no reserve, so both containers pay their
// own growth policy.
void BM_VectorPushBack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < n; i++) {
            v.push_back(i);
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

/// `n` distinct keys spread over a wide range, and the same keys in random order.
void MakeKeys(int n, std::vector<int>& keys, std::vector<int>& lookups) {
    // A fixed seed gives the same shuffled lookup order on every run, so results compare across
    // runs.
    std::mt19937 rng(12345);
    keys.resize(n);
    for (int i = 0; i < n; i++) {
        // Stride 37 keeps the keys distinct and ascending. For n = 3 the keys are 11, 48 and 85.
        keys[i] = i * 37 + 11;
    }
    lookups = keys;
    std::shuffle(lookups.begin(), lookups.end(), rng);
}

void BM_SortedMapFind(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> keys;
    std::vector<int> lookups;
    MakeKeys(n, keys, lookups);
    SortedMap<int, int> map;
    // The map is filled before the timed loop, so only lookups are measured.
    map.BeginBulkInsert();
    for (int k : keys) {
        map.Add(k, k);
    }
    map.EndBulkInsert();
    size_t next = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const int key = lookups[next];
        // Steps through the shuffled keys and wraps to 0 after the last one. With n = 1000,
        // iteration 1001 reads lookups[0] again.
        next = next + 1 == lookups.size() ? 0 : next + 1;
        const int32_t index = map.FindIndex(key);
        sum += map.ValueAtIndex(index);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_StdMapFind(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> keys;
    std::vector<int> lookups;
    MakeKeys(n, keys, lookups);
    std::map<int, int> map;
    for (int k : keys) {
        map.emplace(k, k);
    }
    size_t next = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const int key = lookups[next];
        next = next + 1 == lookups.size() ? 0 : next + 1;
        // Every looked-up key was inserted, so find never returns end(). Summing the values keeps
        // each lookup from being optimized away.
        sum += map.find(key)->second;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Each benchmark runs at 1000 and 100000 elements to show a small size and a large one.
BENCHMARK(BM_ArrayAppend)->Arg(1000)->Arg(100000);
BENCHMARK(BM_VectorPushBack)->Arg(1000)->Arg(100000);
BENCHMARK(BM_SortedMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdMapFind)->Arg(1000)->Arg(100000);
