#!/bin/sh
# agenset on a real terminal: tmux runs it in a detached 80x25 session on a
# copy of agendo; the test waits for the form with the key hint centred on
# its status line, types 30 over Default Days (the first character typed
# replaces a value), clears the output file's name with Ctrl-Y and types
# another, edits the task file's name after End, looks at the help of a text
# field, types a letter other than Y or N into a Y/N field (refused with a
# message), saves with F10 and waits for the success line and the path after
# it. Then only those settings of the copy differ and its modification time
# is the one it had. Last, `agenset FILE` from a folder without an agendo
# opens the form on FILE. Between them, agenset --user on the same copy:
# Esc keeps the user's file, F10 writes it, and the copy is never written.
# Usage: agenset_tmux_test.sh BIN_DIR SOURCE_DIR    (exit 77: skipped)
bin=$1
. "$2/tests/support/tmux_session.sh"
tmux_required

mkdir "$DIR/dir"
cp "$bin/agendo" "$DIR/dir/agendo"
touch -d '2001-02-03 04:05:06' "$DIR/dir/agendo"
before=$(stat -c %Y "$DIR/dir/agendo")
"$bin/agenset" --show "$DIR/dir/agendo" >"$DIR/before.txt"

start_session 80 25
run "cd '$DIR/dir'"
start_program "env PATH=/usr/bin:/bin '$bin/agenset'"
wait_for "Installation Program for AGENDO 1.03" || fail "no start screen"
wait_for "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit" || fail "no key hint"
wait_for "Default Days to Preview    7" || fail "no form"
exe="$DIR/dir/agendo"
# The key hint centred in the 78 columns between the frame's sides.
hint="<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit"
[ "$(row 24)" = "│              $hint               │" ] || fail "status line: $(row 24)"
T send-keys -t t Down 3 0
wait_for "Default Days to Preview    30 " || fail "Default Days not replaced by 30"
T send-keys -t t Down C-y
wait_for "Default Output Disk File                     " || fail "Ctrl-Y did not clear the field"
T send-keys -t t w e e k . t x t
wait_for "Default Output Disk File   WEEK.TXT " || fail "the output file not typed"
T send-keys -t t F1
wait_for "Typing replaces it; Left, Right, Home, End edit it; Ctrl-Y clears." ||
  fail "the help of a text field does not tell its keys"
T send-keys -t t Escape
wait_for "$hint" || fail "no key hint after the help"
# ToDo/RTM Task File Location is the fifth field from the last; End keeps
# its value for editing.
T send-keys -t t PgDn Up Up Up Up End x
wait_for "ToDo/RTM Task File Location  SK2X " || fail "End did not keep the value"
# Always Include Task File? is two fields before the last.
T send-keys -t t Down Down x
wait_for "Please answer Y or N." || fail "a Y/N field took x without a message"
row 21 | grep -qF "Always Include Task File? Y" || fail "the Y/N field changed: $(row 21)"
T send-keys -t t N Y
wait_for "$hint" || fail "the message stayed after the next key"
T send-keys -t t F10
wait_for "Defaults successfully installed for AGENDO 1.03" || fail "not stored"
wait_for "in $exe" || fail "no path after the success line"
ended "stored" "Installation Program for"
[ "$LAST_STATUS" = 0 ] || fail "exit status $LAST_STATUS"

changes=$("$bin/agenset" --show "$exe" | diff "$DIR/before.txt" - | grep '^>' | tr '\n' ' ')
[ "$changes" = "> DefaultDays=30 > OutputFileName=WEEK.TXT > TaskFilePath=SK2X " ] ||
  fail "unexpected changes: $changes"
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
# The form of agenset --user with the block's and the file's values, and
# Default Days changed to 14.
user_form_edited() {
  start_program "env PATH=/usr/bin:/bin AGENDO_SETTINGS='$user' '$bin/agenset' --user"
  wait_for "Default Days to Preview    30" || fail "user: no form with the block's value"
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

# agenset FILE: the form on that file, from a folder where no agendo is found.
mkdir "$DIR/elsewhere"
run "cd '$DIR/elsewhere'"
start_program "env PATH=/usr/bin:/bin '$bin/agenset' ../dir/agendo"
wait_for "Default Days to Preview    30 " || fail "agenset FILE: not the file's form"
T send-keys -t t Escape
wait_for "$exe is unchanged." || fail "agenset FILE: no closing line with the file's path"
ended "agenset FILE, cancelled" "Installation Program for"
[ "$LAST_STATUS" = 1 ] || fail "agenset FILE: exit status $LAST_STATUS"
finish "agenset in tmux: status line, typing over a value, Ctrl-Y, help, agenset FILE, stored; --user cancelled and stored"
