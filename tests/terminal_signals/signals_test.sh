#!/bin/sh
# Ctrl-C, SIGTERM and SIGHUP on a real terminal (tmux) while agenset's form
# is open with an unsaved change, while agendo is busy collecting (expanding
# repeats) and while it waits in the middle of collecting (the warning that
# the appointment limit is exceeded, before the sort): the program ends by
# the signal (the shell's status 128 + its number), the terminal is back in
# its normal mode (icanon, echo, cursor shown, full screen left) and agenset
# has written nothing. A report file growing past the file size limit
# (SIGXFSZ) is a write error. With a report file (/F) the signals leave no
# file behind, piped too. The same signals at agendo's page prompt are
# in tests/terminal_test.sh.
#
#   signals_test.sh AGENDO AGENSET MKAPPDB SOURCE_DIR   exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
AGENSET="$2"
MKAPPDB="$3"
. "$4/tests/support/tmux_session.sh"
tmux_required

# Twice as many appointments on one day as the report has room for.
i=0
while [ $i -lt 900 ]; do
  echo "appt | 2024-03-04 | 8:00 | 30 | - | Item $i"
  i=$((i + 1))
done > "$DIR/many.txt"
"$MKAPPDB" --today 2024-03-04 "$DIR/many.txt" "$DIR/many" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }

# Daily repeats from the first day the table holds: each one is stepped
# through a century of days before the report's week, which keeps the
# collection busy for seconds.
i=0
while [ $i -lt 20000 ]; do
  echo "repeat | #1 | 2030-01-01 | 1 | 9:00 | 30 | - | Daily $i"
  i=$((i + 1))
done > "$DIR/repeats.txt"
"$MKAPPDB" --today 2024-03-04 "$DIR/repeats.txt" "$DIR/repeats" >/dev/null ||
  { echo "FAIL: mkappdb"; exit 1; }

i=0
while [ $i -lt 40 ]; do
  echo "appt | 2024-03-04 | 8:00 | 30 | - | Item $i"
  i=$((i + 1))
done > "$DIR/day.txt"
"$MKAPPDB" --today 2024-03-04 "$DIR/day.txt" "$DIR/day" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }

mkdir "$DIR/exe"
cp "$AGENDO" "$DIR/exe/agendo"
touch -d '2001-02-03 04:05:06.5' "$DIR/exe/agendo"
STAMP=$(stat -c %y "$DIR/exe/agendo")

# signalled NAME HOW: sends SIGHOW to the program (Ctrl-C for INT), waits for
# its end and checks the terminal and the status.
signalled() {
  if [ "$2" = INT ]; then T send-keys -t t C-c; else kill -"$2" "$(cat "$DIR/pid")"; fi
  wait_gone "$DIR/pid"
  check_normal "$1" "$3"
  [ "$LAST_STATUS" = "$(signal_status "$2")" ] || fail "$1: exit status $LAST_STATUS"
}

in_form() {  # HOW
  start_program "$AGENSET"
  wait_for '<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit' || { fail "agenset form for SIG$1"; return; }
  T send-keys -t t Down DC 3 0
  wait_for 'Default Days to Preview    30' || fail "SIG$1: Default Days not edited"
  signalled "SIG$1 in agenset's form" "$1" 'Installation Program for'
  cmp -s "$AGENDO" "$DIR/exe/agendo" || fail "SIG$1: agenset changed the executable"
  [ "$(stat -c %y "$DIR/exe/agendo")" = "$STAMP" ] || fail "SIG$1: the executable's date changed"
}
collecting() {  # HOW
  start_program "$AGENDO /C $DIR/many/APP.DB /B 03/04/24"
  wait_for 'Appointment Limit Exceeded' || { fail "agendo's warning for SIG$1"; return; }
  wait_for 'Press any key to continue...' || fail "SIG$1: the warning does not wait"
  signalled "SIG$1 while agendo collects" "$1" 'Appointment Limit Exceeded'
}

busy() {  # HOW
  start_program "$AGENDO /C $DIR/repeats/APP.DB /B 03/04/24"
  wait_for 'Repeats being processed' || { fail "agendo's repeats for SIG$1"; return; }
  screen | grep -qF 'being sorted' && fail "SIG$1: the collection ended before the signal"
  signalled "SIG$1 while agendo expands repeats" "$1" 'Repeats being processed'
}

# The same ends with a report file (/F): the run leaves no file behind, at
# the warning's prompt and while busy, on the terminal and piped.
no_report_left() {  # NAME
  [ -z "$(ls -A "$DIR/rpt")" ] || fail "$1: files left: $(ls -A "$DIR/rpt")"
  rm -rf "$DIR/rpt" && mkdir "$DIR/rpt"
}
report_file() {  # HOW
  mkdir -p "$DIR/rpt"
  start_program "$AGENDO /C $DIR/many/APP.DB /B 03/04/24 /F $DIR/rpt/R.RPT"
  wait_for 'Press any key to continue...' || { fail "SIG$1 /F: no warning"; return; }
  signalled "SIG$1 at a prompt with /F" "$1" 'Appointment Limit Exceeded'
  no_report_left "SIG$1 at a prompt with /F"
  start_program "$AGENDO /C $DIR/repeats/APP.DB /B 03/04/24 /F $DIR/rpt/R.RPT"
  wait_for 'Repeats being processed' || { fail "SIG$1 /F: no repeats"; return; }
  signalled "SIG$1 while busy with /F" "$1" 'Repeats being processed'
  no_report_left "SIG$1 while busy with /F"
  # Standard input not a terminal: the plain console, without the terminal's
  # handlers.
  start_program "$AGENDO /C $DIR/repeats/APP.DB /B 03/04/24 /F $DIR/rpt/R.RPT </dev/null"
  wait_for 'Repeats being processed' || { fail "SIG$1 piped /F: no repeats"; return; }
  signalled "SIG$1 piped with /F" "$1" ""
  no_report_left "SIG$1 piped with /F"
}

# SIGXFSZ: the report file grows past the file size limit. The write fails
# like one on a full disk: the error, no part-written file.
file_size_limit() {
  mkdir "$DIR/limit"
  start_program "prlimit --fsize=2000 $AGENDO /C $DIR/day/APP.DB /B 03/04/24 /F $DIR/limit/R.RPT"
  ended "report file past the file size limit" 'Appointments being'
  [ "$LAST_STATUS" = 2 ] || fail "file size limit: exit status $LAST_STATUS"
  wait_for 'R.RPT Cannot Be Written: File too large' || fail "file size limit: no error"
  [ -z "$(ls -A "$DIR/limit")" ] || fail "file size limit: files left: $(ls -A "$DIR/limit")"
}

start_session 80 25
command -v prlimit >/dev/null 2>&1 && file_size_limit
run "cd $DIR/exe"  # agenset finds agendo in the current folder first
for how in INT TERM HUP; do
  in_form "$how"
  collecting "$how"
  busy "$how"
  report_file "$how"
done

finish "signals restore the terminal"
