#!/bin/sh
# Compares the reports of two agendo programs on the generated tables, byte
# for byte: the report file, the standard output and error and the exit
# status of each case, with the clock fixed by faketime.
#
#   sh bench/golden_check.sh REV        # REV's agendo (built from git archive)
#                                       # against build-bench/bin/agendo
#   sh bench/golden_check.sh OLD NEW    # two built programs
#
# Tables: build-bench/tables/rows-N/{px,nopx} as bench/run_bench.sh writes
# them (GOLDEN_SIZES, default "10000 1000000"). Exit status 0 when every case
# gives the same bytes, 1 otherwise.
set -u
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BENCH_BUILD:-$SRC/build-bench}
SIZES=${GOLDEN_SIZES:-"10000 1000000"}
WORK=$BUILD/golden
NOW='2025-01-01 10:00:00'
# No settings file changes either program's reports.
export AGENDO_SETTINGS=

command -v faketime >/dev/null 2>&1 || { echo "golden: faketime missing"; exit 1; }
. "$SRC/tests/support/fixed_clock.sh"
rm -rf "$WORK"
mkdir -p "$WORK"

if [ $# -eq 1 ]; then
  mkdir -p "$WORK/ref-src"
  (cd "$SRC" && git archive "$1") | tar -x -C "$WORK/ref-src" || exit 1
  cmake -S "$WORK/ref-src" -B "$WORK/ref-build" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build "$WORK/ref-build" -j "${JOBS:-4}" --target agendo >/dev/null || exit 1
  OLD=$WORK/ref-build/bin/agendo
  NEW=$BUILD/bin/agendo
elif [ $# -eq 2 ]; then
  OLD=$1
  NEW=$2
else
  echo "usage: golden_check.sh REV | golden_check.sh OLD_AGENDO NEW_AGENDO"
  exit 1
fi

# patch PROGRAM OUT OFFSET BYTES...: a copy with the settings block's bytes
# at OFFSET replaced (octal escapes for printf).
patch() {
  cp "$1" "$2"
  at=$(grep -obUaP '\x0bAGENDO 1\.03' "$2" | head -n 1 | cut -d: -f1)
  [ -n "$at" ] || { echo "golden: no settings block in $1"; exit 1; }
  printf "$4" | dd of="$2" bs=1 seek=$((at + $3)) conv=notrunc 2>/dev/null
}
# Variants of the settings: ReminderChar "!" (277), AlwaysIncludeTasks off
# (255), LookAheadChar empty (279), both of the first two.
for side in old new; do
  [ $side = old ] && p=$OLD || p=$NEW
  mkdir -p "$WORK/$side"
  cp "$p" "$WORK/$side/shipped"
  patch "$p" "$WORK/$side/reminder" 277 '\001!'
  patch "$p" "$WORK/$side/notasks" 255 '\000'
  patch "$p" "$WORK/$side/nolachar" 279 '\000'
  patch "$WORK/$side/reminder" "$WORK/$side/reminder-notasks" 255 '\000'
done

CASES='/B 01/05/15 /D 7
/B 01/05/15 /D 365
/B 01/05/15 /D 7 /L
/B 01/05/15 /D 7 /L 365 /N
/B 12/20/24 /D 30 /L 60 /N /W
/B 12/20/24 /D 7 /R
/S DENTIST /B 01/05/15 /D 60
/S Caf /B 12/01/24 /D 90 /L
/B 01/01/90 /D 7
/B 12/25/29 /D 30 /L 90
/B 06/01/40 /D 7
/B 01/05/15 /D 7 /T
/B 01/05/15 /E 01/04/15
/B 02/28/20 /D 3 /L 1'

for n in $SIZES; do
  for variant in px nopx; do
    table=$BUILD/tables/rows-$n/$variant/APP.DB
    [ -f "$table" ] || { echo "golden: $table missing (run make bench first)"; continue; }
    for settings in shipped reminder notasks nolachar reminder-notasks; do
      echo "$CASES" | while read -r args; do
        for side in old new; do
          d=$WORK/$side/run
          rm -rf "$d"
          mkdir -p "$d"
          # shellcheck disable=SC2086
          (cd "$d" && at_clock "$NOW" "$WORK/$side/$settings" /C "$table" $args /F r.rpt \
             </dev/null >out 2>err; echo $? >status)
          # the same case with the report on standard output
          # shellcheck disable=SC2086
          (cd "$d" && at_clock "$NOW" "$WORK/$side/$settings" /C "$table" $args \
             </dev/null >screen 2>screen-err; echo $? >screen-status)
        done
        for f in r.rpt out err status screen screen-err screen-status; do
          if ! cmp -s "$WORK/old/run/$f" "$WORK/new/run/$f"; then
            echo "DIFFERS: rows-$n $variant $settings [$args] $f"
            echo x >>"$WORK/differ"
          fi
        done
        echo x >>"$WORK/cases"
      done
    done
  done
done
count() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
cases=$(count "$WORK/cases")
differ=$(count "$WORK/differ")
echo "golden: $cases cases, $differ differences"
[ "$differ" -eq 0 ]
