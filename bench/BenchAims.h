// BenchAims: what a benchmark should reach, declared once, in the benchmark's own source, and carried in the
// context of every report the program writes, so that the table of scripts/bench and any note quoting it read
// the same number.
//
//   QRVN_BENCH_AIM("BM_Search", "real_time < 100");          real time of an iteration, in the benchmark's unit
//   QRVN_BENCH_AIM("BM_Open", "cpu_time < 300");             CPU time of an iteration
//   QRVN_BENCH_AIM("BM_Start", "real_time < 300 and paint_cpu_ms < 200");   several figures (a counter by name)
//   QRVN_BENCH_AIM("BM_Import", "ratio BM_Floor <= 1.5");    real time against another benchmark of the same run
//   QRVN_BENCH_REFERENCE("BM_Import", "BM_BareParse");       a ratio printed without an aim
//
// The name is the benchmark's registered name or the start of it (arguments and repetition suffixes follow).
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#define QRVN_BENCH_CONTEXT_NAME2(line) qrvnBenchContext##line
#define QRVN_BENCH_CONTEXT_NAME(line) QRVN_BENCH_CONTEXT_NAME2(line)

#define QRVN_BENCH_AIM(name, aim)                                                                                    \
    [[maybe_unused]] static const bool QRVN_BENCH_CONTEXT_NAME(__LINE__) =                                           \
        (benchmark::AddCustomContext(std::string("aim ") + (name), (aim)), true)

#define QRVN_BENCH_REFERENCE(name, reference)                                                                        \
    [[maybe_unused]] static const bool QRVN_BENCH_CONTEXT_NAME(__LINE__) =                                           \
        (benchmark::AddCustomContext(std::string("reference ") + (name), (reference)), true)
