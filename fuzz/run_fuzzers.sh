#!/bin/sh
# Builds the libFuzzer targets in their own clang build and runs each one for
# a while on a working corpus seeded from fuzz/corpus/<target> and from seeds
# made here (fuzz/make_seeds.sh). Findings land in BUILD/fuzz-findings/<target>.
#
#   fuzz/run_fuzzers.sh [BUILD [SECONDS [TARGET...]]]
#   defaults: build-fuzz, $FUZZ_SECONDS or 60, every target
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-fuzz}
seconds=${2:-${FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-4}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DAGENDO_FUZZ=ON -DAGENDO_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# mkappdb too, so that runs side by side (one target each) find it built.
cmake --build "$build" --target fuzzers mkappdb -j "$jobs"

targets=${*:-$(cat "$build/fuzz_targets.txt")}
sh "$root/fuzz/make_seeds.sh" "$build" "$build/fuzz-seeds" $targets

status=0
summary=""
for t in $targets; do
  work=$build/fuzz-corpus/$t
  findings=$build/fuzz-findings/$t
  mkdir -p "$work" "$findings"
  set -- "$work"
  [ -d "$root/fuzz/corpus/$t" ] && set -- "$@" "$root/fuzz/corpus/$t"
  [ -d "$root/fuzz/regressions/$t" ] && set -- "$@" "$root/fuzz/regressions/$t"
  [ -d "$build/fuzz-seeds/$t" ] && set -- "$@" "$build/fuzz-seeds/$t"
  dict=""
  [ -f "$root/fuzz/dict/$t.dict" ] && dict="-dict=$root/fuzz/dict/$t.dict"
  opts=""
  [ -f "$root/fuzz/options/$t" ] && opts=$(cat "$root/fuzz/options/$t")
  echo "== fuzz_$t for ${seconds}s"
  log=$build/fuzz-findings/$t.log
  # -timeout catches hangs (a repeat that never ends), -rss_limit_mb runaway memory.
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" $dict $opts "$@" >"$log" 2>&1; then
    result=ok
  else
    result="FOUND (see $log and $findings)"
    status=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  summary="$summary
fuzz_$t: ${seconds}s, ${execs:-?} runs, $cov, $result"
done
echo "$summary"
exit $status
