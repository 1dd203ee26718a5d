#!/bin/sh
# Runs every benchmark and prints the figures (`make bench`):
#   1. builds agendo, mkappdb and agendo_bench in Release mode into build-bench/;
#   2. writes the generated tables (mkappdb --large N, as of 2025-01-01) into
#      build-bench/tables/rows-N/px, and links the same files without APP.PX
#      into rows-N/nopx; they are kept for the next run;
#   3. agendo_bench: the reader's walk beside pxlib and a plain read, and
#      in-process report runs (Google Benchmark, then a summary);
#   4. whole processes with hyperfine (time) and /usr/bin/time -v (peak memory);
#   5. start-up: agendo beside a do-nothing C program (bench/nothing.c) in one
#      hyperfine run, and what the dynamic loader does (LD_DEBUG);
#   6. the exports of --all: peak memory of the largest table against the
#      10,000-row one, and --all --ics on the 20,000-row table beside Debian's
#      calcurse exporting the same appointments (calcurse -D DIR -xical, its
#      data written by bench/calcurse_data.py into a folder of its own).
# It never fails a build: a missing tool skips its part with a note.
#
# BENCH_SIZES="10000 100000" sh bench/run_bench.sh   # fewer tables
# BENCH_QUICK=1 ...                                  # fewer repetitions
# BENCH_BASELINE=REV ...   # the whole processes of REV's agendo too, side by side
#                          # (or the path of an agendo built before)
set -u
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BENCH_BUILD:-$SRC/build-bench}
SIZES=${BENCH_SIZES:-"10000 100000 1000000 2000000"}
JOBS=${JOBS:-4}
TABLES=$BUILD/tables
WORK=$BUILD/run
QUICK=${BENCH_QUICK:-0}
MIDDLE=01/05/15  # the middle of the generated tables: Monday 5 January 2015

note() { printf '%s\n' "$*"; }

note "== Machine"
note "nproc: $(nproc)"
note "cpu: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
note "memory: $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
note "kernel: $(uname -r)"
note ""

note "== Build (Release) into $BUILD"
if ! cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null ||
   ! cmake --build "$BUILD" -j "$JOBS" --target agendo mkappdb >/dev/null; then
  note "bench: the build failed; nothing measured"
  exit 0
fi
BIN=$BUILD/bin
HAVE_GBENCH=0
cmake --build "$BUILD" -j "$JOBS" --target agendo_bench >/dev/null 2>&1 && HAVE_GBENCH=1

note "== Tables (cached in $TABLES)"
# The generator's sources name the cache: changed sources write new tables.
STAMP=$(cat "$SRC/tools/large_table.cc" "$SRC/tools/table_writer.cc" | cksum | cut -d' ' -f1)
# The 20,000-row table is the calcurse comparison's, whatever the sizes.
for n in $(printf '%s\n' $SIZES 20000 | awk '!seen[$0]++'); do
  dir=$TABLES/rows-$n
  if [ "$(cat "$dir/stamp" 2>/dev/null)" = "$STAMP" ]; then
    note "rows-$n: kept"
    continue
  fi
  rm -rf "$dir"
  mkdir -p "$dir/nopx"
  if ! "$BIN/mkappdb" --large "$n" --today 2025-01-01 "$dir/px"; then
    note "rows-$n: mkappdb failed"
    rm -rf "$dir"
    continue
  fi
  for f in "$dir"/px/*; do
    case "$f" in *.PX) ;; *) ln "$f" "$dir/nopx/" ;; esac
  done
  echo "$STAMP" >"$dir/stamp"
  note "rows-$n: $(ls -l "$dir/px/APP.DB" | awk '{print $5}') bytes, APP.PX $(ls -l "$dir/px/APP.PX" | awk '{print $5}') bytes"
done
# Only the sizes asked for are measured.
SELECTED=$BUILD/tables-selected
rm -rf "$SELECTED"
mkdir -p "$SELECTED"
for n in $SIZES; do
  [ -d "$TABLES/rows-$n" ] && ln -s "$TABLES/rows-$n" "$SELECTED/rows-$n"
done

rm -rf "$BUILD/demo"
"$BIN/mkappdb" "$SRC/tools/demo/demo.txt" "$BUILD/demo" || note "bench: no demo folder"
note ""

if [ "$HAVE_GBENCH" = 1 ]; then
  note "== agendo_bench (Google Benchmark)"
  reps=5
  [ "$QUICK" = 1 ] && reps=2
  AGENDO_BENCH_TABLES=$SELECTED "$BIN/agendo_bench" --benchmark_repetitions=$reps \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true ||
    note "bench: agendo_bench failed"
else
  note "== agendo_bench: not built (Google Benchmark missing: apt-get install libbenchmark-dev)"
fi
note ""

# --- Whole processes ---------------------------------------------------------
rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK" || exit 0
# A copy of agendo whose settings block has ReminderChar "!" (offset 277:
# length 1, then the character), found by the block's ID pattern.
cp "$BIN/agendo" agendo-reminder
at=$(grep -obUaP '\x0bAGENDO 1\.03' agendo-reminder | head -n 1 | cut -d: -f1)
if [ -n "$at" ]; then
  printf '\001!' | dd of=agendo-reminder bs=1 seek=$((at + 277)) conv=notrunc 2>/dev/null
else
  note "bench: no settings block found in agendo; the reminder runs use the shipped block"
fi

HAVE_HYPERFINE=0
command -v hyperfine >/dev/null 2>&1 && HAVE_HYPERFINE=1
[ "$HAVE_HYPERFINE" = 1 ] || note "bench: hyperfine missing (apt-get install hyperfine): no process times"
[ -x /usr/bin/time ] || note "bench: /usr/bin/time missing (apt-get install time): no peak memory"

RESULTS=$WORK/results.txt
: >"$RESULTS"
# measure NAME RUNS PROGRAM ARGS...: the median wall time (hyperfine, no
# shell) and the peak resident memory (/usr/bin/time -v) of one command.
measure() {
  name=$1 runs=$2
  shift 2
  median=- rss=-
  if [ "$HAVE_HYPERFINE" = 1 ]; then
    if hyperfine -N --style none --warmup 2 --runs "$runs" --export-csv hf.csv "$*" \
         >/dev/null 2>&1; then
      median=$(awk -F, 'NR == 2 { printf "%.2f", $4 * 1000 }' hf.csv)
    fi
  fi
  if [ -x /usr/bin/time ] && /usr/bin/time -v -o rss.txt "$@" </dev/null >/dev/null 2>&1; then
    rss=$(awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' rss.txt)
  fi
  printf '%-50s %10s %10s\n' "$name" "$median" "$rss" >>"$RESULTS"
}

runs=30
[ "$QUICK" = 1 ] && runs=10
measure "agendo /H" $runs "$BIN/agendo" /H
if [ -f "$BUILD/demo/APP.DB" ]; then
  measure "demo: 7 days /F" $runs "$BIN/agendo" /C "$BUILD/demo/APP.DB" /N /L \
    /T "$BUILD/demo/TASKS.RTM" /F demo.rpt
  measure "demo: 7 days to standard output" $runs "$BIN/agendo" /C "$BUILD/demo/APP.DB" /N /L \
    /T "$BUILD/demo/TASKS.RTM"
fi
# The build to compare with (BENCH_BASELINE=REV): its agendo, built from
# git archive, with the same settings patched in.
BASE=""
if [ -n "${BENCH_BASELINE:-}" ] && [ -x "$BENCH_BASELINE" ] && [ -f "$BENCH_BASELINE" ]; then
  BASE=$BENCH_BASELINE
elif [ -n "${BENCH_BASELINE:-}" ]; then
  rm -rf "$BUILD/baseline-src"
  mkdir -p "$BUILD/baseline-src"
  if (cd "$SRC" && git archive "$BENCH_BASELINE") | tar -x -C "$BUILD/baseline-src" &&
     cmake -S "$BUILD/baseline-src" -B "$BUILD/baseline" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
     cmake --build "$BUILD/baseline" -j "$JOBS" --target agendo >/dev/null; then
    BASE=$BUILD/baseline/bin/agendo
  else
    note "bench: $BENCH_BASELINE could not be built; no figures before"
  fi
fi
if [ -n "$BASE" ]; then
  cp "$BASE" base-reminder
  at=$(grep -obUaP '\x0bAGENDO 1\.03' base-reminder | head -n 1 | cut -d: -f1)
  [ -n "$at" ] && printf '\001!' | dd of=base-reminder bs=1 seek=$((at + 277)) conv=notrunc 2>/dev/null
fi

# cases NAME-PREFIX AGENDO AGENDO-WITH-REMINDER-CHAR: the report runs on every table.
cases() {
  prefix=$1 program=$2 reminder=$3
  for n in $SIZES; do
    for variant in px nopx; do
      table=$TABLES/rows-$n/$variant/APP.DB
      [ -f "$table" ] || continue
      r=10
      [ "$n" -ge 1000000 ] && r=5
      [ "$n" -ge 2000000 ] && r=3
      measure "${prefix}rows-$n $variant: 7 days" $r "$program" /C "$table" /B $MIDDLE /D 7 /F week.rpt
      measure "${prefix}rows-$n $variant: 7 days, reminder char" $r "$reminder" /C "$table" \
        /B $MIDDLE /D 7 /F week.rpt
      measure "${prefix}rows-$n $variant: 365 days" $r "$program" /C "$table" /B $MIDDLE /D 365 \
        /F year.rpt
      # The exports: a year, and the whole table (the migration).
      [ "$variant" = px ] && [ -z "$prefix" ] || continue
      measure "rows-$n: 365 days --ics" $r "$program" /C "$table" /B $MIDDLE /D 365 \
        --ics year.ics
      e=3
      [ "$n" -ge 1000000 ] && e=2
      measure "rows-$n: --all --ics" $e "$program" /C "$table" --all --ics all.ics
      measure "rows-$n: --all --json" $e "$program" /C "$table" --all --json all.json
    done
    # Reading the file plainly (hyperfine sends the output to /dev/null).
    [ -f "$TABLES/rows-$n/px/APP.DB" ] && [ -z "$prefix" ] &&
      measure "rows-$n: cat APP.DB" $r cat "$TABLES/rows-$n/px/APP.DB"
  done
}
cases "" "$BIN/agendo" "$WORK/agendo-reminder"
[ -n "$BASE" ] && cases "before: " "$BASE" "$WORK/base-reminder"

note "== Whole processes (hyperfine -N: median ms; /usr/bin/time -v: peak RSS MiB)"
printf '%-50s %10s %10s\n' "command" "median ms" "peak MiB"
cat "$RESULTS"
note "goal: agendo /H and a 7-day report on the demo data under 20 ms"

# --- Start-up ----------------------------------------------------------------
# The do-nothing C program and agendo in one hyperfine run, so the ratio
# holds under the machine's load; then the dynamic loader's share: the shared
# objects it maps and its own time (LD_DEBUG=statistics counts TSC cycles,
# shown in ms at the CPU's clock).
note ""
note "== Start-up (hyperfine -N, one run; median ms and the ratio to the do-nothing program)"
NOTHING=$BUILD/nothing
if ! cc -O2 -o "$NOTHING" "$SRC/bench/nothing.c"; then
  note "bench: no C compiler for the do-nothing program: no start-up figures"
elif [ "$HAVE_HYPERFINE" = 1 ]; then
  # The 7-day report to standard output, then into a report file that each
  # run replaces (ext4 writes a file out when a rename replaces one).
  demo="$BIN/agendo /C $BUILD/demo/APP.DB /N /L /T $BUILD/demo/TASKS.RTM"
  set -- "$NOTHING" "$BIN/agendo /H"
  [ -f "$BUILD/demo/APP.DB" ] && set -- "$@" "$demo" "$demo /F demo.rpt"
  runs=300
  [ "$QUICK" = 1 ] && runs=50
  if hyperfine -N --style none --warmup 20 --runs "$runs" --export-csv startup.csv "$@" \
       >/dev/null 2>&1; then
    awk -F, '
      NR == 1 { next }
      { median = $4 * 1000 }
      NR == 2 { base = median; name = "do-nothing C program" }
      NR == 3 { name = "agendo /H" }
      NR == 4 { name = "demo: 7 days to standard output" }
      NR == 5 { name = "demo: 7 days /F (replacing the file)" }
      { printf "%-40s %8.2f ms %6.2f x\n", name, median, median / base
        if ((NR == 3 || NR == 4) && median > 2 * base) unmet = unmet ", " name }
      END { printf "goal: agendo /H and the 7-day demo report <= 2 x the do-nothing program: %s\n",
                   unmet == "" ? "met" : "not met (" substr(unmet, 3) ")" }' startup.csv
  else
    note "bench: hyperfine failed on the start-up runs"
  fi
fi
mhz=$(sed -n 's/^cpu MHz[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
# loader NAME PROGRAM ARGS...: the objects mapped and the loader's time.
loader() {
  name=$1
  shift
  objects=$(LD_DEBUG=files "$@" 2>&1 >/dev/null </dev/null | grep -c 'calling init:')
  cycles=$(LD_DEBUG=statistics "$@" 2>&1 >/dev/null </dev/null |
           sed -n 's/.*total startup time in dynamic loader: \([0-9]*\) cycles.*/\1/p' | head -n 1)
  awk -v n="$name" -v o="$objects" -v c="${cycles:-0}" -v mhz="${mhz:-0}" 'BEGIN {
    ms = mhz > 0 ? sprintf("%.2f", c / mhz / 1000) : "-"
    printf "%-40s %3d objects initialised, loader %10d cycles (%s ms)\n", n, o, c, ms }'
}
note "== Start-up profile (LD_DEBUG; cpu MHz ${mhz:-unknown})"
[ -x "$NOTHING" ] && loader "do-nothing C program" "$NOTHING"
loader "agendo /H" "$BIN/agendo" /H
note "shared objects agendo needs: $(ldd "$BIN/agendo" | awk '$1 !~ /vdso/ { printf " %s", $1 }')"

# The size goals: each table's 7-day run against the 10,000-row one's, and
# the reminder run against cat.
note ""
note "== Growth from 10,000 rows (7 days, no reminder character): time and peak memory"
awk -v sizes="$SIZES" '
  { name = substr($0, 1, 50); sub(/ +$/, "", name); time[name] = $(NF - 1); rss[name] = $NF }
  function ratio(a, b) { return (a == "-" || b == "-" || b == 0) ? "-" : sprintf("%.2f", a / b) }
  END {
    n = split(sizes, size, " ")
    for (v = 1; v <= 2; ++v) {
      variant = v == 1 ? "px" : "nopx"
      small = "rows-10000 " variant ": 7 days"
      for (i = 1; i <= n; ++i) {
        if (size[i] == 10000) continue
        big = "rows-" size[i] " " variant ": 7 days"
        if (!(big in time) || !(small in time)) continue
        printf "rows-%s %-4s  time %s x  memory %s x   (goal at 1,000,000 and 2,000,000 rows: 1.3 x, 1.5 x)\n", \
          size[i], variant, ratio(time[big], time[small]), ratio(rss[big], rss[small])
      }
    }
    for (i = 1; i <= n; ++i) {
      cat = "rows-" size[i] ": cat APP.DB"
      if (!(cat in time)) continue
      for (v = 1; v <= 2; ++v) {
        variant = v == 1 ? "px" : "nopx"
        run = "rows-" size[i] " " variant ": 7 days, reminder char"
        if (run in time) printf "rows-%s %-4s  reminder run / cat APP.DB: %s x (goal 3 x)\n", \
          size[i], variant, ratio(time[run], time[cat])
      }
    }
  }' "$RESULTS"

# The exports of --all: memory that does not grow with the table, and the
# time beside calcurse's export of the same appointments.
note ""
note "== The exports of --all (peak memory against 10,000 rows; time against calcurse)"
awk -v sizes="$SIZES" '
  { name = substr($0, 1, 50); sub(/ +$/, "", name); rss[name] = $NF }
  function ratio(a, b) { return (a == "-" || b == "-" || b == 0) ? "-" : sprintf("%.2f", a / b) }
  END {
    n = split(sizes, size, " ")
    for (f = 1; f <= 2; ++f) {
      what = f == 1 ? "--all --ics" : "--all --json"
      small = "rows-10000: " what
      for (i = 1; i <= n; ++i) {
        big = "rows-" size[i] ": " what
        if (size[i] < 1000000 || !(big in rss) || !(small in rss)) continue
        printf "rows-%s %-12s peak memory %s x of 10,000 rows (%s against %s MiB; goal 1.5 x)\n", \
          size[i], what, ratio(rss[big], rss[small]), rss[big], rss[small]
      }
    }
  }' "$RESULTS"
CALCURSE=$(command -v calcurse)
TABLE20=$TABLES/rows-20000/px/APP.DB
if [ -z "$CALCURSE" ]; then
  note "bench: calcurse missing (apt-get install calcurse): no comparison"
elif [ ! -f "$TABLE20" ] || [ "$HAVE_HYPERFINE" = 0 ]; then
  note "bench: no 20,000-row table or no hyperfine: no comparison with calcurse"
else
  # calcurse's own data folder, never the home folder: its apts and todo
  # files from the table's rows, as agendo --all --json gives them.
  CC=$WORK/calcurse-20000
  rm -rf "$CC"
  if "$BIN/agendo" /C "$TABLE20" --all --json - 2>/dev/null |
       /usr/bin/python3 "$SRC/bench/calcurse_data.py" "$CC" >calcurse.txt; then
    note "calcurse data: $(cat calcurse.txt) in $CC"
    agendo_ics="$BIN/agendo /C $TABLE20 --all --ics all20.ics"
    calcurse_ics="env HOME=$CC $CALCURSE -D $CC -xical"
    runs=20
    [ "$QUICK" = 1 ] && runs=10
    if hyperfine -N --style none --warmup 2 --runs "$runs" --export-csv calcurse.csv \
         "$agendo_ics" "$calcurse_ics" >/dev/null 2>&1; then
      events=$(HOME=$CC "$CALCURSE" -D "$CC" -xical | grep -c '^BEGIN:VEVENT')
      /usr/bin/time -v -o rss-a.txt $agendo_ics </dev/null >/dev/null 2>&1
      HOME=$CC /usr/bin/time -v -o rss-c.txt "$CALCURSE" -D "$CC" -xical </dev/null >/dev/null 2>&1
      awk -F, -v ev="$events" -v ours="$(grep -c '^BEGIN:VEVENT' all20.ics)" \
          -v ra="$(awk -F: '/Maximum resident/ { printf "%.1f", $2 / 1024 }' rss-a.txt)" \
          -v rc="$(awk -F: '/Maximum resident/ { printf "%.1f", $2 / 1024 }' rss-c.txt)" '
        NR == 2 { a = $4 * 1000 }
        NR == 3 { c = $4 * 1000 }
        END {
          printf "rows-20000 --all --ics   %8.2f ms %6s MiB (%d events)\n", a, ra, ours
          printf "calcurse -D DIR -xical   %8.2f ms %6s MiB (%d events)\n", c, rc, ev
          printf "agendo / calcurse: time %.2f x (goal 0.5 x), peak memory %.2f x\n", a / c, ra / rc
        }' calcurse.csv
    else
      note "bench: hyperfine failed on the calcurse comparison"
    fi
  else
    note "bench: the calcurse data could not be written"
  fi
fi
exit 0
