// Core types of the framework: fwkVariant::cast of a column to float64, the
// query engine's conversion of values and distances, for the 2,000 points of a
// plot request and for the 360,000 samples of a whole hour at 100 Hz.
#include "fwkVariant.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

template <typename T> void castToFloat64(benchmark::State& state, fwkTYPE type)
{
    const unsigned long n = static_cast<unsigned long>(state.range(0));
    std::vector<T> items(n);
    for (unsigned long i = 0; i < n; ++i) {
        items[i] = static_cast<T>(i * 7 % 1000003);
    }
    const fwkVariant in(type, items.data(), n);
    for (auto _ : state) {
        fwkVariant out;
        benchmark::DoNotOptimize(in.cast(fwkTYPE_FLOAT64, &out));
        benchmark::DoNotOptimize(out.get(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(n));
}

void BM_Cast_Int32_Float64(benchmark::State& state)
{
    castToFloat64<std::int32_t>(state, fwkTYPE_INT32);
}

void BM_Cast_Uint32_Float64(benchmark::State& state)
{
    castToFloat64<std::uint32_t>(state, fwkTYPE_UINT32);
}

void BM_Cast_Float32_Float64(benchmark::State& state)
{
    castToFloat64<float>(state, fwkTYPE_FLOAT32);
}

} // namespace

BENCHMARK(BM_Cast_Int32_Float64)->Arg(2000)->Arg(360000);
BENCHMARK(BM_Cast_Uint32_Float64)->Arg(2000)->Arg(360000);
BENCHMARK(BM_Cast_Float32_Float64)->Arg(2000)->Arg(360000);
