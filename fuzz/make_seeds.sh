#!/bin/sh
# Seeds made at fuzz time (never committed): for each target, inputs built
# from the real sample tables at ../shared/paradox-samples (or
# $PARADOX_SAMPLES) and from the fixtures of tools/mkappdb, when they exist.
#
#   fuzz/make_seeds.sh BUILD OUTDIR TARGET...
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=$2
shift 2
samples=${PARADOX_SAMPLES:-$root/../shared/paradox-samples}

# u32 little-endian of $1 as bytes.
le32() {
  n=$1
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))"
}

# A raw reader input: mode 2 (raw, with index), the table's length, the
# table, then its index (if any).
reader_seed() {
  db=$1
  px=$2
  size=$(wc -c <"$db")
  { printf '\002'; le32 "$size"; cat "$db"; [ -n "$px" ] && cat "$px"; } 
}

# The tables to seed from, as "<seed name> <path>" lines; the fuzzer cuts
# longer inputs and very large tables only slow it down.
tables() {
  for dir in "$samples" "$fixtures"; do
    [ -d "$dir" ] || continue
    find "$dir" -type f \( -name '*.db' -o -name '*.DB' \) | sort | while read -r db; do
      [ "$(wc -c <"$db")" -le 262144 ] || continue
      echo "$(echo "${db#$dir/}" | tr '/' '_') $db"
    done
  done
}

index_of() {
  base=${1%.*}
  for ext in PX px Px; do
    [ -f "$base.$ext" ] && { echo "$base.$ext"; return; }
  done
}

# The mkappdb fixtures: the demo description with a fixed today, in a few
# table shapes. mkappdb is built in the fuzz build when it is in the tree.
# A folder of its own, so that runs side by side do not share one.
fixtures=$(mktemp -d "$build/mkappdb-fixtures.XXXXXX")
trap 'rm -rf "$fixtures"' EXIT
if cmake --build "$build" --target mkappdb -j "${FUZZ_JOBS:-4}" >/dev/null 2>&1 &&
   [ -x "$build/bin/mkappdb" ] && [ -f "$root/tools/demo/demo.txt" ]; then
  n=0
  for set in "" "sort=183" "version=4 block=1" "fill=1,3 pxblock=1" "index=no" "codepage=850 sort=130"; do
    n=$((n + 1))
    args=""
    for s in $set; do args="$args --set $s"; done
    ASAN_OPTIONS=detect_leaks=0 "$build/bin/mkappdb" --today 1995-01-05 $args \
      "$root/tools/demo/demo.txt" "$fixtures/demo$n" >/dev/null 2>&1 || echo "make_seeds: mkappdb $set failed" >&2
  done
fi

for t in "$@"; do
  mkdir -p "$out/$t"
  case $t in
    reader)
      tables | while read -r name db; do
        reader_seed "$db" "$(index_of "$db")" >"$out/$t/$name"
      done
      ;;
    collection)
      # A table from elsewhere: raw mode with notes and look-ahead on, reminder
      # mark "!", look-ahead mark "@", the sort order as given, span 1 to 31
      # January 1995 (u16 34698), 14 look-ahead days, no search text; then
      # the table's length, the table and its index. Each sort order once,
      # since a table opens only under its own.
      tables | while read -r name db; do
        px=$(index_of "$db")
        for sort in 0 1 2 3; do
          { printf '\271\013'; printf "\\00$sort"; printf '\002\212\207\036\016\000\000'; le32 "$(wc -c <"$db")"; cat "$db"
            [ -n "$px" ] && cat "$px"; } >"$out/$t/$name.$sort"
        done
      done
      ;;
    task_file)
      # Task files: notes on, every task (EndDate 65535); and search "A" with
      # tasks first, up to 31 January 1995, the array nearly full.
      [ -d "$fixtures" ] && find "$fixtures" -type f \( -name '*.RTM' -o -name '*.rtm' \) | sort |
        while read -r tasks; do
          name=$(echo "${tasks#$fixtures/}" | tr '/' '_')
          { printf '\002\377\377\000\000\001\225'; cat "$tasks"; } >"$out/$t/$name"
          { printf '\007\250\207\001A\205\005\012'; cat "$tasks"; } >"$out/$t/$name.search"
        done
      ;;
    notes)
      # Note files: limit 50, an honest size word, the file's bytes.
      [ -d "$fixtures" ] && find "$fixtures" -type f \( -name '*.TPN' -o -name '*.tpn' \) | sort |
        while read -r note; do
          { printf '\062\000\001\000\000'; cat "$note"; } >"$out/$t/$(echo "${note#$fixtures/}" | tr '/' '_')"
        done
      ;;
  esac
done
