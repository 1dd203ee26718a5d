#!/bin/sh
# --month on a real terminal (tmux): January and February 2025 of the demo
# folder a page each on 80 x 25, the report's page keys (any key next, PgUp
# back, Alt-P a printed copy of both months into the file AGENDO_PRINTER
# names, Esc ends), /V with taller cells on 40 rows, and a page laid out
# again for a terminal made smaller while it waits. The terminal is back in
# its normal mode after each run.
#
#   month_screen_test.sh AGENDO MKAPPDB SOURCE_DIR    exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
MKAPPDB="$2"
SRC="$3"
. "$SRC/tests/support/tmux_session.sh"
tmux_required

"$MKAPPDB" --today 2025-01-06 "$SRC/tools/demo/demo.txt" "$DIR/demo" >/dev/null ||
  { echo "FAIL: mkappdb"; exit 1; }
PRINTER="$DIR/printer.out"
MONTHS="AGENDO_PRINTER=$PRINTER $AGENDO /C $DIR/demo/APP.DB /T $DIR/demo/TASKS.RTM --month /B 2025-01-01 /D 40"
PROMPT='  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...'
LEGEND='* today  H holiday  ! task or ToDo due  +N more: items without room'
title() { row 1 | sed 's/^ *//'; }

start_session 80 25

# --- 25 rows: January's five weeks take three rows of items each.
fresh
run "$MONTHS; echo status=\$?"
wait_for 'January 2025' || fail "first month"
[ "$(row 25)" = "$PROMPT" ] || fail "page prompt on row 25: $(row 25)"
[ "$(row 24)" = "$LEGEND" ] || fail "legend on row 24: $(row 24)"
row 7 | grep -qF '├─ 6 ──────┼─ 7! ─────┼─ 8H! ────┼' || fail "the second week's days: $(row 7)"
row 9 | grep -qF '│8:30a Brea│' || fail "Monday 6th, second item: $(row 9)"
row 10 | grep -qF '│+3 more   │' || fail "Monday 6th, the items without room: $(row 10)"
T send-keys -t t Space
wait_for 'February 2025' || fail "any key: the next month"
T send-keys -t t PPage
wait_for 'January 2025' || fail "PgUp: the month before"
T send-keys -t t M-p
wait_for 'Copy of report will also be printed ... Press Any Key to Continue' || fail "Alt-P"
T send-keys -t t x
wait_for 'February 2025' || fail "the month after Alt-P"
T send-keys -t t Escape
wait_for 'status=0' || fail "Esc did not end the run with status 0"
check_normal "Esc" 'Press <ESC> Exit'
grep -qF 'January 2025' "$PRINTER" && grep -qF 'February 2025' "$PRINTER" ||
  fail "the printed copy lacks a month"
[ "$(tr -cd '\f' < "$PRINTER" | wc -c)" = 2 ] || fail "the printed copy: not a month a page"

# --- /V on 40 rows: every item of the 6th has a row; a key after the last
# month ends the run.
start_session 80 40
fresh
run "$MONTHS /V; echo status=\$?"
wait_for 'January 2025' || fail "/V: first month"
[ "$(row 40)" = "$PROMPT" ] || fail "/V: page prompt on row 40: $(row 40)"
screen | grep -qF '│3:00p Budg│' || fail "/V: the 6th's last item"
screen | grep -qF '+3 more' && fail "/V: items without room"
T send-keys -t t Space
wait_for 'February 2025' || fail "/V: the next month"
T send-keys -t t Space
wait_for 'status=0' || fail "/V: a key after the last month did not end the run"
check_normal "/V" 'Press <ESC> Exit'

# --- Made smaller while January waits: February is laid out for 20 rows.
start_session 80 25
fresh
run "$MONTHS; echo status=\$?"
wait_for 'January 2025' || fail "resize: first month"
resize_to 20
T send-keys -t t Space
wait_for 'February 2025' || fail "resize: the next month"
[ "$(row 20)" = "$PROMPT" ] || fail "resize to 20 rows: prompt on row 20: $(row 20)"
[ "$(row 19)" = "$LEGEND" ] || fail "resize to 20 rows: legend on row 19: $(row 19)"
T send-keys -t t Escape
wait_for 'status=0' || fail "resize: Esc"
check_normal "resized" 'Press <ESC> Exit'

finish "month screen test passed"
