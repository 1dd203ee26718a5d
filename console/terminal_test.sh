#!/bin/sh
# Drives console_probe on a real terminal: a detached tmux session of 80x25.
# Checks the screen's text and colours, key codes (Esc p, a lone Esc without
# a noticeable wait, cursor and function keys), the prompt before the screen,
# resizing, videoMax, NO_COLOR, and that the terminal is back in its normal
# mode (icanon, echo, cursor shown) after a normal end and after SIGTERM,
# SIGHUP, Ctrl-C and the other signals that end a process. Waits by polling
# the pane, never by fixed sleeps.
#
#   terminal_test.sh PROBE      exit 0 passed, 1 failed, 77 skipped
PROBE="$1"
. "$(dirname "$0")/../tests/support/tmux_session.sh"
tmux_required

# --- The screen, keys, and a normal end.
start_session 80 25
fresh
run "$PROBE --prompt"
wait_for 'Press a key:' || fail "prompt before the screen"
[ "$(T display -p -t t '#{cursor_flag}')" = 0 ] || fail "cursor shown during the prompt"
T send-keys -t t x
wait_for 'Console Probe' || fail "screen did not start"
screen | grep -qF 'probe: key before the screen 2D78' && fail "pre-screen lines show in the full screen"
expected_top="╒$(printf '═%.0s' $(seq 31)) Console Probe $(printf '═%.0s' $(seq 32))╕"
[ "$(row 1)" = "$expected_top" ] || fail "top frame line: $(row 1)"
expected_bottom="╘$(printf '═%.0s' $(seq 78))╛"
[ "$(row 25)" = "$expected_bottom" ] || fail "bottom frame line"
row 3 | grep -qF '│  Colour line' || fail "colour line text"
row 4 | grep -qF 'Rows: 25' || fail "rows"
# Window rows 6-9 scrolled: "Grüße ☺☻ one" went off the top.
[ "$(row 6)" = "│ two$(printf ' %.0s' $(seq 74))│" ] || fail "window row 6: $(row 6)"
row 9 | grep -qF '│ five' || fail "window row 9"
T capture-pane -p -e -t t | sed -n 3p | grep -q '\[97m.\[41m Colour line' \
  || T capture-pane -p -e -t t | sed -n 3p | grep -q '97;41m Colour line' \
  || fail "colour line is not bright white on red: $(T capture-pane -p -e -t t | sed -n 3p | cat -v)"

T send-keys -t t Escape p
wait_for 'Keys: 1900' || fail "Esc p is not Alt-P"
T send-keys -t t M-p
wait_for 'Keys: 1900 1900' || fail "Meta-p is not Alt-P"
t0=$(now_ms)
T send-keys -t t Escape
wait_for 'Keys: 1900 1900 011B' || fail "lone Esc"
elapsed=$(( $(now_ms) - t0 ))
[ "$elapsed" -lt 800 ] || fail "lone Esc took $elapsed ms"
T send-keys -t t PPage NPage Home End IC DC F1 F10 Up Down Left Right Tab BTab Enter BSpace
T send-keys -t t a A 1 ' '
T send-keys -t t q
keys="1900 1900 011B 4900 5100 4700 4F00 5200 5300 3B00 4400 4800 5000 4B00 4D00 0F09 0F00 1C0D 0E08 1E61 1E41 0231 3920 1071"
wait_for "probe: keys $keys" || fail "key codes after the end"
screen | grep -qF 'probe: key before the screen 2D78' || fail "pre-screen key line"
check_normal "normal end" 'Console Probe'

# --- Signals end the program with the terminal restored.
# ILL stands for the faults (the sanitizers take the others).
for how in TERM HUP INT QUIT USR1 ALRM PIPE XFSZ XCPU ILL; do
  rm -f "$DIR/pid"
  fresh
  run "$PROBE --pidfile $DIR/pid"
  wait_for 'Console Probe' || { fail "screen for SIG$how"; continue; }
  if [ "$how" = INT ]; then T send-keys -t t C-c; else kill -"$how" "$(cat "$DIR/pid")"; fi
  wait_gone "$DIR/pid"
  check_normal "SIG$how in the full screen" 'Console Probe'
done
rm -f "$DIR/pid"
fresh
run "$PROBE --prompt --pidfile $DIR/pid"
wait_for 'Press a key:' || fail "prompt for SIGTERM"
kill -TERM "$(cat "$DIR/pid")"
wait_gone "$DIR/pid"
check_normal "SIGTERM at the prompt before the screen" 'Console Probe'

# --- A stop with Ctrl-Z gives the shell a normal terminal; fg redraws the screen.
fresh
run "$PROBE"
wait_for 'Console Probe' || fail "screen for the stop"
T send-keys -t t C-z
wait_for 'Stopped' || fail "Ctrl-Z did not stop the probe"
check_normal "stopped with Ctrl-Z" 'Console Probe'
run "fg"
wait_for 'Console Probe' || fail "no redraw after fg"
[ "$(row 25)" = "$expected_bottom" ] || fail "bottom frame line after fg"
T send-keys -t t x q
wait_for 'probe: keys 2D78 1071' || fail "keys after fg"
check_normal "end after fg" 'Console Probe'

# --- Resizing redraws from the grid; the screen is cut at the right edge.
fresh
run "$PROBE"
wait_for 'Console Probe' || fail "screen for resizing"
T resize-window -t t -x 60 -y 20
wait_for "═══ Console Probe $(printf '═%.0s' $(seq 13))" || fail "narrow terminal"
row 1 | grep -q '╕' && fail "row 1 not cut at the right edge"
T resize-window -t t -x 80 -y 25
wait_for '═╕' || fail "redraw after widening"
[ "$(row 25)" = "$expected_bottom" ] || fail "bottom frame line after widening"
T send-keys -t t q
wait_for 'probe: keys 1071' || fail "end after resizing"

# --- Rows: 25 on a tall terminal, every row with videoMax, fewer on a small one.
start_session 90 40
fresh
run "$PROBE"
wait_for 'Rows: 25' || fail "25 rows on a 40-row terminal"
row 25 | grep -q '^╘══' || fail "frame ends on row 25"
T send-keys -t t q
wait_for 'probe: keys 1071' || fail "end on 40 rows"
fresh
run "$PROBE --videomax"
wait_for 'Rows: 40' || fail "videoMax uses 40 rows"
row 40 | grep -q '^╘══' || fail "frame ends on row 40"
T send-keys -t t q
wait_for 'probe: keys 1071' || fail "end with videoMax"
start_session 80 20
fresh
run "$PROBE"
wait_for 'Rows: 20' || fail "20 rows on a small terminal"
T send-keys -t t q
wait_for 'probe: keys 1071' || fail "end on 20 rows"

# --- NO_COLOR: no colours; the grey status line is shown reversed.
start_session 80 25
fresh
run "NO_COLOR=1 $PROBE"
wait_for 'Console Probe' || fail "screen with NO_COLOR"
T capture-pane -p -e -t t | grep -q '\[[0-9;]*4[0-7]m' && fail "colours with NO_COLOR"
T capture-pane -p -e -t t | sed -n 24p | grep -q '\[\([0-9]*;\)*7m' || fail "status line not reversed"
T send-keys -t t q
wait_for 'probe: keys 1071' || fail "end with NO_COLOR"

finish
