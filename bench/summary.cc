/*
 * Keeps one time per benchmark while the benchmarks run, then prints the times as tables with
 * ratios and says whether the decoding walks agree. The benchmark name ties the parts together:
 * times and walk sums are stored under it in two maps, and PrintSummary splits it into a head and
 * a row count to find the figures of one line. The sums live in a map shared by the whole process,
 * the times in the reporter, so PrintSummary has to come after the runs.
 */
#include "bench/summary.h"

#include <cstdlib>
#include <set>

namespace agendo::bench {
namespace {

// A function-local static is built on first use, so it is ready whenever the first walk notes its
// sums.
std::map<std::string, WalkSums>& Sums() {
  static std::map<std::string, WalkSums> sums;
  return sums;
}

// "Walk/Reader/rows:10000" -> ("Walk/Reader", 10000).
bool SplitName(const std::string& name, std::string& head, long& rows) {
  // For "Walk/Reader/rows:10000" at is 11; the 6 characters of "/rows:" are skipped and the number
  // is read from position 17.
  const std::size_t at = name.rfind("/rows:");
  if (at == std::string::npos) return false;
  head = name.substr(0, at);
  rows = std::strtol(name.c_str() + at + 6, nullptr, 10);
  return true;
}

}  // namespace

// Repetitions of a benchmark overwrite each other, so the last one's sums stay.
void NoteWalkSums(const std::string& name, const WalkSums& sums) { Sums()[name] = sums; }

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    // With repetitions just the median aggregate is kept, not the single runs, the mean or the
    // deviation; without them the one iteration run stands in.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    // function_name is the registered name without suffixes such as the iteration count, so it
    // equals the key given to NoteWalkSums. Dividing by the unit's multiplier gives seconds, times
    // 1e3 milliseconds: 500 in a millisecond unit becomes 0.5 and then 500 again.
    ms_[run.run_name.function_name] =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
  }
  ConsoleReporter::ReportRuns(runs);
}

void SummaryReporter::PrintSummary(std::FILE* out) const {
  std::set<long> sizes;
  std::map<std::string, std::map<long, double>> by;  // head -> rows -> ms
  for (const auto& [name, ms] : ms_) {
    std::string head;
    long rows = 0;
    if (!SplitName(name, head, rows)) continue;
    sizes.insert(rows);
    by[head][rows] = ms;
  }
  // -1 stands for a figure that was not measured, for instance when a filter left the benchmark
  // out; ms and ratio turn it into "-".
  auto get = [&](const std::string& head, long rows) {
    auto h = by.find(head);
    if (h == by.end()) return -1.0;
    auto r = h->second.find(rows);
    return r == h->second.end() ? -1.0 : r->second;
  };
  auto ms = [&](double v) {
    if (v < 0) return std::string("-");
    char text[32];
    // Fewer decimals for larger values: 3.14159 prints as 3.142, 42.37 as 42.4 and 1234.4 as 1234.
    std::snprintf(text, sizeof text, v < 10 ? "%.3f" : v < 1000 ? "%.1f" : "%.0f", v);
    return std::string(text);
  };
  auto ratio = [&](double a, double b) {
    if (a <= 0 || b <= 0) return std::string("-");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return std::string(text);
  };

  std::fprintf(out,
               "\n== Full walk decoding the 13 fields: median ms per walk "
               "(file opened, every record, closed)\n");
  std::fprintf(out, "%9s %9s %9s %9s %9s %9s %8s %8s %8s %8s\n", "rows", "read", "read all",
               "reader", "engine", "pxlib", "pxlib/", "reader/", "reader/", "reader");
  std::fprintf(out, "%9s %9s %9s %9s %9s %9s %8s %8s %8s %8s\n", "", "", "", "", "", "", "reader",
               "read", "read all", "Mrec/s");
  for (long rows : sizes) {
    const double read = get("Walk/ReadBytes", rows), whole = get("Walk/ReadWhole", rows),
                 reader = get("Walk/Reader", rows), engine = get("Walk/Engine", rows),
                 pxlib = get("Walk/Pxlib", rows);
    // Without a reader time the line has no base for its ratios, and the last column would divide
    // by -1.
    if (reader < 0) continue;
    // Rows per millisecond divided by 1e3 is million records per second: 1000000 rows in 50 ms
    // give 20.0.
    std::fprintf(out, "%9ld %9s %9s %9s %9s %9s %8s %8s %8s %8.1f\n", rows, ms(read).c_str(),
                 ms(whole).c_str(), ms(reader).c_str(), ms(engine).c_str(), ms(pxlib).c_str(),
                 ratio(pxlib, reader).c_str(), ratio(reader, read).c_str(),
                 ratio(reader, whole).c_str(), rows / reader / 1e3);
  }
  std::fprintf(out,
               "read: read(2) in 64 KiB pieces; read all: read(2) whole into a new buffer\n"
               "goals: pxlib/reader >= 3 (the reader at least 3 times faster than pxlib);"
               " reader/read <= 2\n");

  // The walks must have decoded the same values.
  bool agree = true;
  for (long rows : sizes) {
    const std::string r = "rows:" + std::to_string(rows);
    auto reader = Sums().find("Walk/Reader/" + r);
    if (reader == Sums().end()) continue;
    for (const char* other : {"Walk/Engine/", "Walk/Pxlib/"}) {
      auto o = Sums().find(other + r);
      if (o != Sums().end() && !(o->second == reader->second)) {
        std::fprintf(out, "MISMATCH: %s%s decoded other values than the reader\n", other,
                     r.c_str());
        agree = false;
      }
    }
  }
  if (agree) std::fprintf(out, "the reader, the engine and pxlib decoded the same values\n");

  std::fprintf(out, "\n== Report runs in-process (/F, from 01/05/15): median ms per run\n");
  std::fprintf(out, "%9s %5s %10s %14s %10s %11s %15s\n", "rows", "index", "7 days",
               "7 days + rem.", "365 days", "full walk", "7 days/walk");
  for (long rows : sizes) {
    for (const char* variant : {"px", "nopx"}) {
      const std::string v = variant;
      const double week = get("Run/Week/" + v, rows);
      if (week < 0) continue;
      // The walks are registered for the indexed table alone, so the px and nopx lines of a size
      // are set against the same walk time. A week of 2 ms beside a walk of 50 ms prints 0.04.
      const double walk = get("Walk/Reader", rows);
      std::fprintf(out, "%9ld %5s %10s %14s %10s %11s %15s\n", rows, v == "px" ? "yes" : "no",
                   ms(week).c_str(), ms(get("Run/WeekReminder/" + v, rows)).c_str(),
                   ms(get("Run/Year/" + v, rows)).c_str(), ms(walk).c_str(),
                   ratio(week, walk).c_str());
    }
  }
  std::fprintf(out,
               "goal: 7 days/walk < 0.1 on 1000000 rows (a 7-day report without a "
               "reminder character)\n");
}

}  // namespace agendo::bench
