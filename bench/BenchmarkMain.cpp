#include <benchmark/benchmark.h>

// One entry point for every benchmark file of this folder; each file registers its own benchmarks.
BENCHMARK_MAIN();
