#!/bin/sh
# agendo on a real terminal: a detached tmux session of 80x25 running a shell,
# in which agendo is started as a user would start it. Checks the first page
# and its prompt, the next page, PgUp, Alt-P with the printed copy arriving in
# the file AGENDO_PRINTER names, Esc, a piped run inside the terminal (plain
# text, no pauses), and that the terminal is back in its normal mode after a
# normal end, Ctrl-C, SIGTERM and SIGHUP. Waits by polling the pane.
#
#   terminal_test.sh AGENDO MKAPPDB FIXTURE    exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
MKAPPDB="$2"
FIXTURE="$3"
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: terminal test skipped"
  exit 77
fi
SOCKET="agendo-report-test-$$"
DIR=$(mktemp -d)
FAILS=0
T() { tmux -L "$SOCKET" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1; rm -rf "$DIR"; }
trap cleanup EXIT INT TERM

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
screen() { T capture-pane -p -t agendo; }
row() { screen | sed -n "$1p"; }
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  screen
  echo "---"
  FAILS=$((FAILS + 1))
}
# wait_for TEXT [SECONDS]: polls until the pane shows TEXT (a fixed string).
wait_for() {
  deadline=$(( $(now_ms) + ${2:-10} * 1000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    screen | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  return 1
}
wait_file() {
  deadline=$(( $(now_ms) + 10000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    [ -e "$1" ] && return 0
    sleep 0.02
  done
  return 1
}
run() { T send-keys -t agendo "$*" Enter; }
# fresh: an empty pane with only the shell's prompt, so that no text of an
# earlier run can satisfy a wait.
fresh() {
  T send-keys -t agendo "clear" Enter
  deadline=$(( $(now_ms) + 10000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    [ "$(screen | grep -c .)" = 1 ] && [ "$(row 1)" = '$' ] && return 0
    sleep 0.02
  done
  fail "pane not cleared"
}
# check_normal NAME: the shell's terminal is back in cooked mode with echo
# and a visible cursor, and the full screen is gone.
N=0
check_normal() {
  N=$((N + 1))
  run "stty -a > $DIR/stty$N.txt; touch $DIR/done$N"
  wait_file "$DIR/done$N" || { fail "$1: shell did not come back"; return; }
  tr ' ;' '\n\n' < "$DIR/stty$N.txt" | grep -qx icanon || fail "$1: icanon is off"
  tr ' ;' '\n\n' < "$DIR/stty$N.txt" | grep -qx echo || fail "$1: echo is off"
  [ "$(T display -p -t agendo '#{cursor_flag}')" = 1 ] || fail "$1: cursor hidden"
  [ "$(T display -p -t agendo '#{alternate_on}')" = 0 ] || fail "$1: still in the full screen"
  screen | grep -qF 'Press <ESC> Exit' && fail "$1: the report's screen is still shown"
}

"$MKAPPDB" "$FIXTURE" "$DIR/data" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }
PRINTER="$DIR/printer.out"
AGENDO_RUN="AGENDO_PRINTER=$PRINTER $AGENDO /C $DIR/data/APP.DB"
PROMPT='  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...'

T -f /dev/null new-session -d -s agendo -x 80 -y 25 "env -u NO_COLOR LANG=C.UTF-8 PS1='$ ' sh" \
  || exit 1
wait_for '$' || { echo "FAIL: no shell prompt"; exit 1; }

# --- Pages, PgUp, Alt-P and Esc.
fresh
run "$AGENDO_RUN; echo status=\$?"
wait_for 'Day 0 item at 8' || fail "first page"
[ "$(row 1 | cut -c1-42)" = 'AGENDO 1.03: AGENDO preview report for SK2' ] || fail "heading row 1"
row 2 | grep -qF 'Page: 1' || fail "page number"
[ "$(row 25)" = "$PROMPT" ] || fail "page prompt on row 25: $(row 25)"
T send-keys -t agendo Space
wait_for 'Day 4 item at 8' || fail "second page"
screen | grep -qF 'Day 0 item at 8' && fail "second page still shows the first item"
T send-keys -t agendo PPage
wait_for 'Day 0 item at 8' || fail "PgUp back to the first page"
T send-keys -t agendo M-p
wait_for 'Copy of report will also be printed ... Press Any Key to Continue' || fail "Alt-P"
T send-keys -t agendo x
wait_for 'Day 4 item at 8' || fail "the page after Alt-P"
T send-keys -t agendo Escape
wait_for 'status=0' || fail "Esc did not end the run with status 0"
check_normal "normal end"
if [ -s "$PRINTER" ]; then
  grep -qF 'Last untimed item' "$PRINTER" || fail "printed copy lacks the last item"
  grep -q "$(printf '\r')\$" "$PRINTER" || fail "printed copy has no CR LF line ends"
  [ "$(tail -c 1 "$PRINTER" | od -An -c | tr -d ' ')" = '\f' ] || fail "no PrinterReset at the end"
else
  fail "no printed copy in $PRINTER"
fi

# --- Piped: plain text on standard output, no pauses.
fresh
run "$AGENDO_RUN | cat > $DIR/piped.txt; echo piped=\$?"
wait_for 'piped=0' || fail "piped run"
grep -qF '***** End of Selected Appointment Data *****' "$DIR/piped.txt" || fail "piped report text"
grep -qF 'Press <ESC>' "$DIR/piped.txt" && fail "piped report paused"
grep -q "$(printf '\033')" "$DIR/piped.txt" && fail "piped report holds escape sequences"
check_normal "piped run"

# --- Signals end the run with the terminal restored.
for how in TERM HUP INT; do
  rm -f "$DIR/pid"
  fresh
  run "sh -c 'echo \$\$ > $DIR/pid; exec env $AGENDO_RUN'"
  wait_for 'Press <ESC> Exit' || { fail "screen for SIG$how"; continue; }
  if [ "$how" = INT ]; then T send-keys -t agendo C-c; else kill -"$how" "$(cat "$DIR/pid")"; fi
  check_normal "SIG$how at the page prompt"
done

if [ "$FAILS" -gt 0 ]; then
  echo "$FAILS check(s) failed"
  exit 1
fi
echo "terminal test passed"
