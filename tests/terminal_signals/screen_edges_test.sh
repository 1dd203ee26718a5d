#!/bin/sh
# The edges of agendo's full screen on a real terminal (tmux): a terminal
# type that cannot address the cursor gets the plain report (and agenset
# says it cannot show its form), a message after a key wait goes on at the
# start of the next row, nothing of a prompt stays under the shell's next
# prompt, and a resize during paging gives the next page the new rows.
#
#   screen_edges_test.sh AGENDO AGENSET MKAPPDB SOURCE_DIR   exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
AGENSET="$2"
MKAPPDB="$3"
. "$4/tests/support/tmux_session.sh"
tmux_required

PROMPT='  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...'
# One day of 40 items, a minute apart, so that each page's items are known.
i=1
while [ $i -le 40 ]; do
  printf 'appt | 2025-01-06 | 7:%02d | 1 | | Item %02d\n' "$i" "$i"
  i=$((i + 1))
done > "$DIR/day.txt"
# Three items a day for a year: more than the report holds.
for hour in 8 9 10; do
  echo "repeat | 2025-01-01 | 2025-12-31 | daily | $hour:00 | 30 | | At $hour"
done > "$DIR/year.txt"
for data in day year; do
  "$MKAPPDB" --today 2025-01-06 "$DIR/$data.txt" "$DIR/$data" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }
done
DAY="$AGENDO /C $DIR/day/APP.DB /B 1/6/25"

start_session 80 25

# --- A terminal that cannot address the cursor: the plain report, as when
# piped, with no page prompt and no wait.
fresh
run "TERM=dumb $DAY; echo report=\$?"
# A run that waits for keys is ended, so that the checks below still count.
wait_for 'report=0' || { fail "TERM=dumb: agendo did not end with status 0"; T send-keys -t t Escape; wait_for 'report='; }
for text in 'Item 40' '***** End of Selected Appointment Data *****'; do
  joined | grep -qF -- "$text" || fail "TERM=dumb: the terminal does not show '$text'"
done
joined | grep -qF 'Press <ESC>' && fail "TERM=dumb: the report paused"
for case in 'dumb|cannot address the cursor' 'agendo-no-such-type|is unknown to terminfo'; do
  type=${case%%|*}
  fresh
  run "TERM=$type $AGENSET; echo agenset=\$?"
  wait_for 'agenset=2' 10 || { fail "TERM=$type: agenset did not end with status 2"; T send-keys -t t Escape; wait_for 'agenset='; }
  wait_for "Error! agenset cannot show its form: terminal type \"$type\" ${case#*|}." 5 ||
    fail "TERM=$type: agenset does not name the terminal type"
done

# --- A message after a key wait in the full screen goes on at the start of
# the next row: the sort's progress line after the task file's warning.
start_program "$AGENDO /C $DIR/year/APP.DB /B 1/1/25 /D 366 /T $DIR/NO-TASKS.RTM"
wait_for 'File Name:' || fail "no task file warning"
T send-keys -t t x
wait_for 'Appointment Records Skipped!' || fail "no limit warning after the key"
screen | grep -A1 'continue\.\.\. *A$' | grep -qxF 'GENDO 1.03: AGENDO Appointments being sorted ....' ||
  fail "the progress line after the key wait was cut"
T send-keys -t t x
wait_for 'At 8' || fail "no report after the limit warning"
T send-keys -t t Escape
ended "after the warnings" 'Press <ESC> Exit'

# --- After a prompt before the full screen, the shell's prompt stands on a
# clean line.
start_program "$AGENDO /C $DIR/day/APP.DB /B 1/6/25 /E 1/3/25"
wait_for 'Press any key to continue...' || fail "no prompt for the forced end date"
T send-keys -t t x
wait_for "$PROMPT" || fail "no report after the prompt"
T send-keys -t t Escape
wait_gone "$DIR/pid"
wait_for 'Press any key to continue...' 5 || fail "the lines before the screen are gone"
cursor_line() { row $(( $(T display -p -t t '#{cursor_y}') + 1 )) | sed 's/ *$//'; }
deadline=$(( $(now_ms) + 30000 ))
while [ "$(cursor_line)" != '$' ] && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.02; done
[ "$(cursor_line)" = '$' ] || fail "the shell's prompt shares its line: '$(cursor_line)'"
check_normal "after the prompt"

# --- Resized during paging: the next page has the terminal's rows, its
# prompt on the last one and no item lost between the pages.
start_program "$DAY"
wait_for 'Item 17' || fail "resize: first page"
screen | grep -qF 'Item 18' && fail "resize: the first page holds 18 items"
resize_to 20
T send-keys -t t Space
wait_for 'Item 18' || fail "resize: second page"
[ "$(row 20)" = "$PROMPT" ] || fail "resize to 20 rows: prompt on row 20: $(row 20)"
[ -z "$(row 19)" ] || fail "resize to 20 rows: row 19 is not blank: $(row 19)"
row 18 | grep -qF 'Item 29' || fail "resize to 20 rows: row 18 is not the page's last item: $(row 18)"
resize_to 25
T send-keys -t t Space
wait_for 'Item 30' || fail "resize: third page"
[ "$(row 25)" = "$PROMPT" ] || fail "resize back to 25 rows: prompt on row 25: $(row 25)"
row 7 | grep -qF 'Item 30' || fail "resize back to 25 rows: the page does not go on with Item 30"
T send-keys -t t Escape
ended "resized" 'Press <ESC> Exit'

finish
