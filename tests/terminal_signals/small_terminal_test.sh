#!/bin/sh
# agendo and agenset on terminals smaller than 80 x 25 (tmux windows of 60 x 20
# and 100 x 15): agendo pages with the rows there are, its prompt on the last
# row, cut at the right edge; agenset's form is cut at the right and bottom
# edges and still edits and stores. Growing the window to 80 x 25 shows the
# whole form; squeezing the window to a single cell and back loses nothing.
# Every run ends with the terminal in its normal mode.
#
#   small_terminal_test.sh AGENDO AGENSET MKAPPDB SOURCE_DIR   exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
AGENSET="$2"
MKAPPDB="$3"
. "$4/tests/support/tmux_session.sh"
tmux_required

for day in 04 05 06 07 08; do
  for hour in 8 10 13 16; do echo "appt | 2024-03-$day | $hour:00 | 30 | - | Day $day item at $hour"; done
done > "$DIR/week.txt"
"$MKAPPDB" --today 2024-03-04 "$DIR/week.txt" "$DIR/week" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }
PROMPT='  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...'
HINT='<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit'

mkdir "$DIR/exe"
cp "$AGENDO" "$DIR/exe/agendo"

report() {  # COLUMNS ROWS
  start_session "$1" "$2"
  start_program "$AGENDO /C $DIR/week/APP.DB /B 03/04/24"
  wait_for 'Day 04 item at 8' || fail "$1x$2: first page"
  expected=$(printf '%s' "$PROMPT" | cut -c1-"$1")
  [ "$(row "$2")" = "$expected" ] || fail "$1x$2: page prompt on row $2: $(row "$2")"
  T send-keys -t t Space
  wait_for 'Day 06 item at 8' || fail "$1x$2: second page"
  # Squeezed to a single cell and back: the page is drawn again.
  T resize-window -t t -x 1 -y 1
  T resize-window -t t -x 10 -y 3
  T resize-window -t t -x "$1" -y "$2"
  wait_for 'Day 06 item at 8' || fail "$1x$2: page lost after resizing"
  [ "$(row "$2")" = "$expected" ] || fail "$1x$2: page prompt after resizing: $(row "$2")"
  T send-keys -t t Escape
  ended "agendo on $1x$2" "Press <ESC> Exit"
  [ "$LAST_STATUS" = 0 ] || fail "agendo on $1x$2: exit status $LAST_STATUS"
}

installer() {  # COLUMNS ROWS
  start_session "$1" "$2"
  cp "$AGENDO" "$DIR/exe/agendo"
  run "cd $DIR/exe"
  start_program "$AGENSET"
  wait_for 'Default Days to Preview    7' || fail "$1x$2: no form"
  T send-keys -t t Down DC 3 0
  wait_for 'Default Days to Preview    30' || fail "$1x$2: Default Days not edited"
  T send-keys -t t F10
  wait_for 'Defaults successfully installed for AGENDO 1.03' || fail "$1x$2: not stored"
  ended "agenset on $1x$2" "Installation Program for"
  [ "$LAST_STATUS" = 0 ] || fail "agenset on $1x$2: exit status $LAST_STATUS"
  [ "$(cmp -l "$AGENDO" "$DIR/exe/agendo" | wc -l)" = 1 ] || fail "agenset on $1x$2: not one byte stored"
}

# Started on 100 x 15, then grown: the rows that did not fit come into view.
grown() {
  start_session 100 15
  run "cd $DIR/exe"
  start_program "$AGENSET"
  wait_for 'Default Days to Preview' || fail "grown: no form"
  T resize-window -t t -x 1 -y 1
  T send-keys -t t Down Down
  T resize-window -t t -x 10 -y 3
  T resize-window -t t -x 80 -y 25
  wait_for "$HINT" || fail "grown: no key hint"
  row 25 | grep -q '^╘═*╛$' || fail "grown: no bottom frame line: $(row 25)"
  T send-keys -t t Escape
  wait_for 'AGENDO Installation Cancelled' || fail "grown: not cancelled"
  ended "agenset grown to 80x25" "Installation Program for"
  [ "$LAST_STATUS" = 1 ] || fail "agenset grown to 80x25: exit status $LAST_STATUS"
}

report 60 20
report 100 15
installer 60 20
installer 100 15
grown

finish "small terminals work"
