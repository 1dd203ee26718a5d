#!/bin/sh
# agenset on a real terminal: tmux runs it in a detached 80x25 session on a
# copy of agendo; the test waits for the form with the copy's path on its
# status line, changes Default Days from 7 to 30, types a letter other than
# Y or N into a Y/N field (refused with a message), saves with F10 and waits
# for the success line and the path after it. Then only that byte of the
# copy differs and its modification time is the one it had. Then agenset
# --user on the same copy: Esc keeps the user's file, F10 writes it, and the
# copy is never written.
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
exe="$DIR/dir/agendo"
# The path follows the keys; a long one keeps its last 24 characters.
tail=$(printf '%s' "$exe" | tail -c 24)
[ ${#exe} -le 27 ] && tail=$exe
row 24 | grep -qF -- "$tail" || fail "status line without the path $exe: $(row 24)"
T send-keys -t t Down DC 3 0
wait_for "Default Days to Preview    30" || fail "Default Days not edited"
# Always Include Task File? is two fields before the last.
T send-keys -t t PgDn Up Up x
wait_for "Please answer Y or N." || fail "a Y/N field took x without a message"
row 21 | grep -qF "Always Include Task File? Y" || fail "the Y/N field changed: $(row 21)"
T send-keys -t t N Y
wait_for "$tail" || fail "the message stayed after the next key"
T send-keys -t t F10
wait_for "Defaults successfully installed for AGENDO 1.03" || fail "not stored"
wait_for "in $exe" || fail "no path after the success line"
ended "stored" "Installation Program for"
[ "$LAST_STATUS" = 0 ] || fail "exit status $LAST_STATUS"

# The low byte of DefaultDays: 7 -> 30 (octal 7 -> 36), nothing else.
diff=$(cmp -l "$bin/agendo" "$DIR/dir/agendo")
echo "$diff" | awk 'END { if (NR != 1 || $2 != 7 || $3 != 36) exit 1 }' ||
  fail "unexpected changes: $diff"
after=$(stat -c %Y "$DIR/dir/agendo")
[ "$before" = "$after" ] || fail "modification time changed: $before -> $after"

# --- --user: the form on the executable's block with the user's file over
# it. Esc leaves the file as it was; F10 writes it with only the settings
# that differ from the block. The executable is only read.
cp -p "$exe" "$DIR/exe-before"
mkdir "$DIR/user"
user=$DIR/user/settings
printf '# my own\nReminderChar=!\n' >"$user"
cp "$user" "$DIR/user-before"
user_tail=$(printf '%s' "$user" | tail -c 24)
[ ${#user} -le 27 ] && user_tail=$user
# The form of agenset --user with the block's and the file's values, and
# Default Days changed to 14.
user_form_edited() {
  start_program "env PATH=/usr/bin:/bin AGENDO_SETTINGS='$user' '$bin/agenset' --user"
  wait_for "Default Days to Preview    30" || fail "user: no form with the block's value"
  row 24 | grep -qF -- "$user_tail" || fail "user: status line without $user: $(row 24)"
  screen | grep -F "Reminder Char" | grep -qF "!" ||
    fail "user: the file's ReminderChar not in the form"
  T send-keys -t t Down DC DC 1 4
  wait_for "Default Days to Preview    14" || fail "user: Default Days not edited"
}
user_form_edited
T send-keys -t t Escape
wait_for "AGENDO Installation Cancelled" || fail "user: Esc did not cancel"
wait_for "$user is unchanged." || fail "user: no unchanged line"
ended "user cancelled" "Installation Program for"
[ "$LAST_STATUS" = 1 ] || fail "user cancelled: exit status $LAST_STATUS"
cmp -s "$user" "$DIR/user-before" || fail "user: Esc changed the file"

user_form_edited
T send-keys -t t F10
wait_for "Defaults successfully installed for AGENDO 1.03" || fail "user: not stored"
wait_for "in $user" || fail "user: no path after the success line"
ended "user stored" "Installation Program for"
[ "$LAST_STATUS" = 0 ] || fail "user stored: exit status $LAST_STATUS"
[ "$(grep -v '^#' "$user" | tr '\n' ' ')" = "DefaultDays=14 ReminderChar=! " ] ||
  fail "user: the file holds $(cat "$user")"
cmp -s "$exe" "$DIR/exe-before" || fail "user: the executable changed"
[ "$(stat -c %y "$exe")" = "$(stat -c %y "$DIR/exe-before")" ] ||
  fail "user: the executable's time changed"
finish "agenset in tmux: form drawn, Default Days edited, stored; --user cancelled and stored"
