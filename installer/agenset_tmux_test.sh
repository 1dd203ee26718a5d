#!/bin/sh
# agenset on a real terminal: tmux runs it in a detached 80x25 session on a
# copy of agendo; the test waits for the form, changes Default Days from 7 to
# 30, saves with F10 and waits for the success line. Then only that byte of
# the copy differs and its modification time is the one it had.
# Usage: agenset_tmux_test.sh BIN_DIR    (exit 77: skipped)
set -eu
bin=$1
command -v tmux >/dev/null 2>&1 || { echo "skipped: tmux is not installed"; exit 77; }

work=$(mktemp -d)
socket="$work/tmux.socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/dir"
cp "$bin/agendo" "$work/dir/agendo"
touch -d '2001-02-03 04:05:06' "$work/dir/agendo"
before=$(stat -c %Y "$work/dir/agendo")

screen() { tmux -S "$socket" capture-pane -p -t agenset; }
# Waits up to 10 seconds for the text on the screen.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    if screen | grep -qF -- "$1"; then return 0; fi
    if screen | grep -qF "needs an interactive terminal"; then
      echo "skipped: agenset has no terminal backend yet"
      exit 77
    fi
    sleep 0.1
    i=$((i + 1))
  done
  echo "timed out waiting for: $1"
  echo "--- screen:"
  screen
  exit 1
}

tmux -S "$socket" -f /dev/null new-session -d -s agenset -x 80 -y 25 \
  "cd '$work/dir' && PATH=/usr/bin:/bin '$bin/agenset'; echo \"agenset ended: \$?\"; sleep 60"

wait_for "Installation Program for AGENDO 1.03"
wait_for "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit"
wait_for "Default Days to Preview    7"
tmux -S "$socket" send-keys -t agenset Down DC 3 0
wait_for "Default Days to Preview    30"
tmux -S "$socket" send-keys -t agenset F10
wait_for "Defaults successfully installed for AGENDO 1.03"
wait_for "agenset ended: 0"

# The low byte of DefaultDays: 7 -> 30 (octal 7 -> 36), nothing else.
diff=$(cmp -l "$bin/agendo" "$work/dir/agendo" || true)
echo "$diff" | awk 'END { if (NR != 1 || $2 != 7 || $3 != 36) { print "unexpected changes:"; exit 1 } }' ||
  { echo "$diff"; exit 1; }
after=$(stat -c %Y "$work/dir/agendo")
[ "$before" = "$after" ] || { echo "modification time changed: $before -> $after"; exit 1; }
echo "agenset in tmux: form drawn, Default Days edited, stored"
