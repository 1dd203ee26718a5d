// A console reporter that also keeps each benchmark's median time and, at
// the end, prints the figures side by side with the goals:
//   Walk/<how>/rows:N               how = ReadBytes, Reader, Engine, Pxlib
//   Run/<case>/<px|nopx>/rows:N     case = Week, WeekReminder, Year
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_tables.h"

namespace agendo::bench {

// What each walk decoded, by benchmark name, so that the summary can say
// whether the walks agree.
void NoteWalkSums(const std::string& name, const WalkSums& sums);

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void PrintSummary(std::FILE* out) const;

 private:
  // Milliseconds per iteration: the median over repetitions, or the one run.
  std::map<std::string, double> ms_;
};

}  // namespace agendo::bench
