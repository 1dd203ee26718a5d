#!/bin/sh
# agendo on a real terminal: a detached tmux session of 80x25 running a shell,
# in which agendo is started as a user would start it. Checks the first page
# and its prompt, the next page, PgUp, Alt-P with the printed copy arriving in
# the file AGENDO_PRINTER names, Esc, a piped run inside the terminal (plain
# text, no pauses; the banner and progress lines on the terminal unless
# --quiet, which writes nothing there), and that the terminal is back in its
# normal mode after a normal end, Ctrl-C, SIGTERM and SIGHUP. Waits by polling the pane.
#
#   terminal_test.sh AGENDO MKAPPDB FIXTURE    exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
MKAPPDB="$2"
FIXTURE="$3"
. "$(dirname "$0")/support/tmux_session.sh"
tmux_required

"$MKAPPDB" "$FIXTURE" "$DIR/data" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }
PRINTER="$DIR/printer.out"
AGENDO_RUN="AGENDO_PRINTER=$PRINTER $AGENDO /C $DIR/data/APP.DB"
PROMPT='  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...'

start_session 80 25

# --- Pages, PgUp, Alt-P and Esc.
fresh
run "$AGENDO_RUN; echo status=\$?"
wait_for 'Day 0 item at 8' || fail "first page"
[ "$(row 1 | cut -c1-42)" = 'AGENDO 1.03: AGENDO preview report for SK2' ] || fail "heading row 1"
row 2 | grep -qF 'Page: 1' || fail "page number"
[ "$(row 25)" = "$PROMPT" ] || fail "page prompt on row 25: $(row 25)"
T send-keys -t t Space
wait_for 'Day 4 item at 8' || fail "second page"
screen | grep -qF 'Day 0 item at 8' && fail "second page still shows the first item"
T send-keys -t t PPage
wait_for 'Day 0 item at 8' || fail "PgUp back to the first page"
T send-keys -t t M-p
wait_for 'Copy of report will also be printed ... Press Any Key to Continue' || fail "Alt-P"
T send-keys -t t x
wait_for 'Day 4 item at 8' || fail "the page after Alt-P"
T send-keys -t t Escape
wait_for 'status=0' || fail "Esc did not end the run with status 0"
check_normal "normal end" 'Press <ESC> Exit'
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
check_normal "piped run" 'Press <ESC> Exit'
# Standard error is still the terminal: the banner and the progress lines are
# there to see, and --quiet leaves out both.
screen | grep -qF 'AGENDO Appointments being read ....' || fail "piped run: no progress lines"
screen | grep -qF 'AGENDO preview report for SK2' || fail "piped run: no banner"
fresh
run "$AGENDO_RUN --quiet | cat > $DIR/quiet.txt; echo quiet=\$?"
wait_for 'quiet=0' || fail "piped run with --quiet"
screen | grep -qF 'AGENDO 1.03' && fail "--quiet: agendo wrote to the terminal"
cmp -s "$DIR/piped.txt" "$DIR/quiet.txt" || fail "--quiet changed the report"
# On the full screen a --quiet report file run writes nothing to standard
# error either.
fresh
run "$AGENDO_RUN --quiet /F $DIR/quiet.rpt 2>$DIR/quiet.err; echo file=\$?"
wait_for 'file=0' || fail "report file run with --quiet"
grep -qF '***** End of Selected Appointment Data *****' "$DIR/quiet.rpt" || fail "--quiet /F: no report"
[ -s "$DIR/quiet.err" ] && fail "--quiet /F wrote to standard error: $(cat "$DIR/quiet.err")"
check_normal "--quiet report file run"

# --- Signals end the run with the terminal restored.
for how in TERM HUP INT; do
  rm -f "$DIR/pid"
  fresh
  run "sh -c 'echo \$\$ > $DIR/pid; exec env $AGENDO_RUN'"
  wait_for 'Press <ESC> Exit' || { fail "screen for SIG$how"; continue; }
  if [ "$how" = INT ]; then T send-keys -t t C-c; else kill -"$how" "$(cat "$DIR/pid")"; fi
  wait_gone "$DIR/pid"
  check_normal "SIG$how at the page prompt" 'Press <ESC> Exit'
  # The shell reports the end by the signal: 128 + its number.
  [ "$LAST_STATUS" = "$(signal_status "$how")" ] || fail "SIG$how: exit status $LAST_STATUS"
done

finish
