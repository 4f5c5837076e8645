// String against std::string: copy, append and Format, side by side.
#include "foundation/util/string.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const char kShort[] = "Q2DGraphics";                                           // local buffer
const char kLong[] = "export:textures/levels/harbour/background_layer_03.dds";  // heap text

// kShort has 11 characters and kLong has 54; each pair times one copy per iteration.
void BM_StringCopyShort(benchmark::State& state) {
    const String source(kShort);
    for (auto _ : state) {
        String copy(source);
        // DoNotOptimize on the data pointer keeps the copy from being removed.
        benchmark::DoNotOptimize(copy.AsCharPtr());
    }
}
void BM_StdStringCopyShort(benchmark::State& state) {
    const std::string source(kShort);
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
void BM_StringCopyLong(benchmark::State& state) {
    const String source(kLong);
    for (auto _ : state) {
        String copy(source);
        benchmark::DoNotOptimize(copy.AsCharPtr());
    }
}
void BM_StdStringCopyLong(benchmark::State& state) {
    const std::string source(kLong);
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}

// Builds a text of state.range(0) appends of a short chunk.
void BM_StringAppend(benchmark::State& state) {
    // A fresh String each iteration, so growth from empty is timed; with range 64 it ends at 384
    // characters.
    for (auto _ : state) {
        String text;
        for (int64_t i = 0; i < state.range(0); ++i) text.Append("chunk_");
        benchmark::DoNotOptimize(text.AsCharPtr());
    }
}
void BM_StdStringAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        for (int64_t i = 0; i < state.range(0); ++i) text.append("chunk_");
        benchmark::DoNotOptimize(text.data());
    }
}

// The String is reused across iterations, and each Format writes attribute/4711/0.250000, 23
// characters.
void BM_StringFormat(benchmark::State& state) {
    String text;
    for (auto _ : state) {
        text.Format("%s/%d/%.6f", "attribute", 4711, 0.25);
        benchmark::DoNotOptimize(text.AsCharPtr());
    }
}
void BM_StdStringFormat(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        // A stack buffer holds the same formatted text, and the assignment copies it into the
        // reused std::string.
        char buffer[4096];
        std::snprintf(buffer, sizeof(buffer), "%s/%d/%.6f", "attribute", 4711, 0.25);
        text = buffer;
        benchmark::DoNotOptimize(text.data());
    }
}

} // namespace

BENCHMARK(BM_StringCopyShort);
BENCHMARK(BM_StdStringCopyShort);
BENCHMARK(BM_StringCopyLong);
BENCHMARK(BM_StdStringCopyLong);
// Append counts of 4, 64 and 1024 give 24, 384 and 6144 characters.
BENCHMARK(BM_StringAppend)->Arg(4)->Arg(64)->Arg(1024);
BENCHMARK(BM_StdStringAppend)->Arg(4)->Arg(64)->Arg(1024);
BENCHMARK(BM_StringFormat);
BENCHMARK(BM_StdStringFormat);
