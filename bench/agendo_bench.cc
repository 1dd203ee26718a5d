// agendo_bench: the reader's walk beside pxlib's and a plain read of the
// file, and whole report runs in-process, on the generated tables that
// bench/run_bench.sh writes (see bench_tables.h). After Google Benchmark's
// own lines it prints a summary of the medians with the goals beside them.
//
//   AGENDO_BENCH_TABLES=build-bench/tables build-bench/bin/agendo_bench
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_tables.h"
#include "bench/summary.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "common/file_search.h"
#include "console/stream_console.h"
#include "report/run.h"

namespace agendo::bench {
namespace {

// The tables are generated as of 1 January 2025 with dates from 25 years
// before to 5 years after: the week from Monday 5 January 2015 is the
// middle of the table.
constexpr LocalDateTime kNow{2025, 1, 1, 10, 0, 0};
const char* const kMiddle = "01/05/15";

std::string RowsLabel(long rows) { return "rows:" + std::to_string(rows); }

using Walk = bool (*)(const std::string&, WalkSums&, std::string&);

void TimeWalk(benchmark::State& state, const std::string& name, const BenchTable& table,
              Walk walk) {
  WalkSums sums;
  std::string error;
  for (auto _ : state) {
    if (!walk(table.Path(), sums, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(sums);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(sums.rows));
  NoteWalkSums(name, sums);
}

void TimeRead(benchmark::State& state, const BenchTable& table, bool whole) {
  std::uint64_t bytes = 0;
  std::string error;
  for (auto _ : state) {
    if (!ReadFileBytesPlain(table.Path(), whole, bytes, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * table.rows);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// One report run in-process: /F into a file in the working directory, every
// message to /dev/null.
void TimeRun(benchmark::State& state, const BenchTable& table, const char* days,
             bool reminderChar) {
  ConfigBlock config = ShippedConfigBlock();
  if (reminderChar) config.ReminderChar.Set("!");
  report::CommandLine line(
      {"/C", table.Path(), "/B", kMiddle, "/D", days, "/F", "bench-report.rpt"});
  std::FILE* null = std::fopen("/dev/null", "w");
  FixClockForTesting(kNow);
  for (auto _ : state) {
    console::StreamConsole console(null, null);
    const int status = report::RunReport(console, config, line, SearchPlaces{});
    if (status != 0) {
      state.SkipWithError(("the run ended with status " + std::to_string(status)).c_str());
      break;
    }
  }
  FixClockForTesting(std::nullopt);
  std::fclose(null);
}

// The reader walks' benchmarks: few iterations on large tables, fewer
// repetitions on the largest.
void Tune(benchmark::internal::Benchmark* b, long rows, long perIteration) {
  b->Unit(benchmark::kMillisecond);
  b->Iterations(std::max(1L, perIteration / rows));
  if (rows >= 2000000) b->Repetitions(3);
}

void RegisterAll(const std::vector<BenchTable>& tables) {
  for (const BenchTable& t : tables) {
    const std::string rows = RowsLabel(t.rows);
    if (t.index) {
      // The walks do not use the index: once per size.
      Tune(benchmark::RegisterBenchmark(("Walk/ReadBytes/" + rows).c_str(), TimeRead, t, false),
           t.rows, 2000000);
      Tune(benchmark::RegisterBenchmark(("Walk/ReadWhole/" + rows).c_str(), TimeRead, t, true),
           t.rows, 2000000);
      Tune(benchmark::RegisterBenchmark(("Walk/Reader/" + rows).c_str(), TimeWalk,
                                        "Walk/Reader/" + rows, t, &WalkWithReader),
           t.rows, 1000000);
      Tune(benchmark::RegisterBenchmark(("Walk/Engine/" + rows).c_str(), TimeWalk,
                                        "Walk/Engine/" + rows, t, &WalkWithEngine),
           t.rows, 500000);
      Tune(benchmark::RegisterBenchmark(("Walk/Pxlib/" + rows).c_str(), TimeWalk,
                                        "Walk/Pxlib/" + rows, t, &WalkWithPxlib),
           t.rows, 100000);
    }
    const std::string variant = t.index ? "px/" : "nopx/";
    struct RunCase {
      const char* name;
      const char* days;
      bool reminder;
    };
    for (const RunCase& r : {RunCase{"Week", "7", false}, RunCase{"WeekReminder", "7", true},
                             RunCase{"Year", "365", false}}) {
      benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
          ("Run/" + std::string(r.name) + "/" + variant + rows).c_str(), TimeRun, t, r.days,
          r.reminder);
      b->Unit(benchmark::kMillisecond)->MinTime(t.rows >= 1000000 ? 0.05 : 0.1);
      if (t.rows >= 2000000) b->Repetitions(3);
    }
  }
}

}  // namespace
}  // namespace agendo::bench

int main(int argc, char** argv) {
  using namespace agendo::bench;
  const std::vector<BenchTable> tables = FindBenchTables();
  if (tables.empty()) {
    std::fprintf(stderr,
                 "agendo_bench: no tables; set AGENDO_BENCH_TABLES (bench/run_bench.sh does)\n");
    return 0;
  }
  // The runs write their report files here.
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("agendo-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);

  benchmark::Initialize(&argc, argv);
  RegisterAll(tables);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintSummary(stdout);

  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(work, ec);
  return 0;
}
