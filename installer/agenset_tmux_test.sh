#!/bin/sh
# agenset on a real terminal: tmux runs it in a detached 80x25 session on a
# copy of agendo; the test waits for the form, changes Default Days from 7 to
# 30, saves with F10 and waits for the success line. Then only that byte of
# the copy differs and its modification time is the one it had.
# Usage: agenset_tmux_test.sh BIN_DIR SOURCE_DIR    (exit 77: skipped)
bin=$1
. "$2/tests/support/tmux_session.sh"
tmux_required

mkdir "$DIR/dir"
cp "$bin/agendo" "$DIR/dir/agendo"
touch -d '2001-02-03 04:05:06' "$DIR/dir/agendo"
before=$(stat -c %Y "$DIR/dir/agendo")

start_session 80 25
run "cd '$DIR/dir'"
start_program "env PATH=/usr/bin:/bin '$bin/agenset'"
wait_for "Installation Program for AGENDO 1.03" || fail "no start screen"
wait_for "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit" || fail "no key hint"
wait_for "Default Days to Preview    7" || fail "no form"
T send-keys -t t Down DC 3 0
wait_for "Default Days to Preview    30" || fail "Default Days not edited"
T send-keys -t t F10
wait_for "Defaults successfully installed for AGENDO 1.03" || fail "not stored"
ended "stored" "Installation Program for"
[ "$LAST_STATUS" = 0 ] || fail "exit status $LAST_STATUS"

# The low byte of DefaultDays: 7 -> 30 (octal 7 -> 36), nothing else.
diff=$(cmp -l "$bin/agendo" "$DIR/dir/agendo")
echo "$diff" | awk 'END { if (NR != 1 || $2 != 7 || $3 != 36) exit 1 }' ||
  fail "unexpected changes: $diff"
after=$(stat -c %Y "$DIR/dir/agendo")
[ "$before" = "$after" ] || fail "modification time changed: $before -> $after"
finish "agenset in tmux: form drawn, Default Days edited, stored"
