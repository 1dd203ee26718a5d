#!/bin/sh
# --month in a pipe, a report file and on the printer, over the demo folder
# dated from Monday 6 January 2025 with the clock at 09:30 that day: the
# grid of January 2025 on standard output (UTF-8 box lines) and in a /F file
# (code page 437 bytes) against the golden files beside this script, the
# two the same text as iconv reads them; the months at the ends of the date
# range; a printer that is a file, one month a page.
#
#   month_files_test.sh AGENDO MKAPPDB SOURCE_DIR    exit 0 passed, 1 failed, 77 skipped
# With AGENDO_UPDATE_GOLDEN set the golden files are written instead.
AGENDO="$1"
MKAPPDB="$2"
SRC="$3"
HERE="$SRC/tests/month"
. "$SRC/tests/support/fixed_clock.sh"
if ! command -v faketime >/dev/null 2>&1; then
  echo "faketime is not installed: test skipped"
  exit 77
fi
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
FAILS=0
fail() {
  echo "FAIL: $*"
  FAILS=$((FAILS + 1))
}
export AGENDO_SETTINGS=
"$MKAPPDB" --today 2025-01-06 "$SRC/tools/demo/demo.txt" "$DIR/demo" >/dev/null || {
  echo "FAIL: mkappdb"
  exit 1
}
cd "$DIR/demo" || exit 1
agendo() { at_clock "2025-01-06 09:30" "$AGENDO" /C APP.DB /T TASKS.RTM "$@"; }

# --- The demo's January 2025, piped and in a file.
agendo --month > "$DIR/piped.txt" 2> "$DIR/piped.err" || fail "piped run: status $?"
agendo --month /F JANUARY.RPT 2> "$DIR/file.err" || fail "/F run: status $?"
if [ -n "${AGENDO_UPDATE_GOLDEN:-}" ]; then
  cp "$DIR/piped.txt" "$HERE/demo_january_piped.txt"
  cp JANUARY.RPT "$HERE/demo_january.rpt"
  echo "wrote $HERE/demo_january_piped.txt and demo_january.rpt"
  exit 0
fi
cmp "$DIR/piped.txt" "$HERE/demo_january_piped.txt" ||
  fail "piped grid differs: $(diff "$HERE/demo_january_piped.txt" "$DIR/piped.txt" | head -20)"
cmp JANUARY.RPT "$HERE/demo_january.rpt" || fail "/F grid differs from demo_january.rpt"
iconv -f CP437 -t UTF-8 JANUARY.RPT | cmp -s - "$DIR/piped.txt" ||
  fail "the /F file read as code page 437 is not the piped text"
grep -q "$(printf '\263')" JANUARY.RPT || fail "/F: no code page 437 box line"
[ "$(awk '{ if (length($0) > m) m = length($0) } END { print m }' JANUARY.RPT)" -le 80 ] ||
  fail "/F: a line longer than 80 columns"
[ "$(cat "$DIR/file.err")" = "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors" ] ||
  fail "/F run's messages: $(cat "$DIR/file.err")"

# --- The ends of the date range: whole months, nothing outside them.
agendo --month /B 1900-02-10 > "$DIR/1900.txt" 2>&1 || fail "February 1900: status $?"
grep -qF 'February 1900' "$DIR/1900.txt" || fail "February 1900: no title"
grep -qF '─ 28 ─' "$DIR/1900.txt" || fail "February 1900: no 28th"
grep -qF '─ 29 ─' "$DIR/1900.txt" && fail "February 1900: a 29th"
agendo --month /B 2078-12-20 /D 30 > "$DIR/2078.txt" 2>&1 || fail "December 2078: status $?"
[ "$(grep -c 'December 2078' "$DIR/2078.txt")" = 1 ] || fail "December 2078: not one month"
grep -qF '─ 31 ─' "$DIR/2078.txt" || fail "December 2078: no 31st"
grep -q '2079' "$DIR/2078.txt" && fail "December 2078: a month of 2079"

# --- The printer: a month a page, a form feed between them and after the
# last (the shipped PrinterReset), CR LF line ends, code page 437 bytes. With
# PageLength set, every week as tall as the page lets it be.
AGENDO_PRINTER="$DIR/printer.prn" agendo --month /D 40 /P 2> "$DIR/printer.err" ||
  fail "/P run: status $?"
[ "$(tr -cd '\f' < "$DIR/printer.prn" | wc -c)" = 2 ] || fail "/P: not two form feeds"
tr -d '\r' < "$DIR/printer.prn" | awk 'BEGIN { RS = "\f" } NR <= 2 { print NR ": " $0 }' |
  grep -c 'January 2025\|February 2025' | grep -qx 2 || fail "/P: not a month a page"
[ "$(grep -c "$(printf '\r')\$" "$DIR/printer.prn")" = "$(wc -l < "$DIR/printer.prn")" ] ||
  fail "/P: not every line ends with CR LF"
tr -d '\r\f' < "$DIR/printer.prn" | head -n "$(wc -l < JANUARY.RPT)" | cmp -s - JANUARY.RPT ||
  fail "/P: the first page is not the grid of the report file"
grep -qF 'routed to: Printer (LPT1)' "$DIR/printer.err" && fail "/P: progress lines off a terminal"
printf 'PageLength=40\n' > "$DIR/settings"
AGENDO_SETTINGS="$DIR/settings" AGENDO_PRINTER="$DIR/long.prn" agendo --month /D 40 /P 2>/dev/null ||
  fail "/P with PageLength: status $?"
pages=$(tr -d '\r' < "$DIR/long.prn" | awk 'BEGIN { RS = "\f" } NR <= 2 { print split($0, l, "\n") - 1 }')
[ "$pages" = "$(printf '39\n40')" ] || fail "/P with PageLength=40: page lines $pages"

[ "$FAILS" -eq 0 ] || { echo "$FAILS check(s) failed"; exit 1; }
echo "month files test passed"
