// The one entry point of the benchmark program; every other .cpp here only registers benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
