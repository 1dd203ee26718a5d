#!/bin/sh
# The first error a user meets stays in view: on an 80x25 terminal the error
# line, its reason lines, the empty line and the whole usage screen of a run
# that ends at start-up fit above the shell's next prompt, with the command
# line itself still on the screen. A table that is not found with a PATH of
# twelve folders, and a refused begin date.
#
#   first_screen_test.sh AGENDO    exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
. "$(dirname "$0")/../support/tmux_session.sh"
tmux_required

TWELVE=/usr/bin:/bin
for n in 1 2 3 4 5 6 7 8 9 10; do TWELVE="$TWELVE:/nonexistent/folder$n"; done

start_session 80 25
run "export PATH=$TWELVE"
# agendo is started from its own folder, so the command line is one row
# whatever the length of the build folder's path.
bindir=$(cd "$(dirname "$AGENDO")" && pwd -P)
run "cd '$bindir'"
command_word=./$(basename "$AGENDO")

# fits NAME COMMAND FIRST...: runs COMMAND on a cleared pane; once the shell's
# next prompt is on the last line shown, the screen still holds the command,
# each FIRST line (wrapped lines joined) and the usage screen from its start.
fits() {
  name=$1
  shift
  command=$1
  shift
  fresh
  run "$command"
  wait_for '/?             {Help}' || { fail "$name: the usage screen's last line"; return; }
  deadline=$(( $(now_ms) + 30000 ))
  until [ "$(screen | grep . | tail -n 1)" = '$' ]; do
    [ "$(now_ms)" -lt "$deadline" ] || { fail "$name: no prompt after the run"; return; }
    sleep 0.02
  done
  joined | grep -qxF -- "\$ $command" || fail "$name: the command line scrolled off"
  for line in "$@"; do
    joined | grep -qxF -- "$line" || fail "$name: not in view: $line"
  done
  joined | grep -qxF 'Usage: AGENDO [Options]' || fail "$name: the usage screen's start"
}

# The line names agendo's folder in the longest of its forms that fits 80
# columns, or leaves it out (the build folder's length is the machine's).
searched="      Searched: as named, beside agendo ($bindir) and in the 12 folders of PATH"
[ ${#searched} -le 80 ] ||
  searched="      Searched: as named, beside agendo ($bindir), 12 PATH folders"
[ ${#searched} -le 80 ] ||
  searched="      Searched: as named, beside agendo and in the 12 folders of PATH"
fits "a table not found" "$command_word /C /nowhere/APP.DB" \
  '  *** ERROR! - /nowhere/APP.DB Not Found or Invalid Calendar File Specified.' \
  "$searched" \
  '      Name the table with /C FILE, or set it with agenset'
fits "the shipped table's name" "$command_word" \
  '  *** ERROR! - \SK2\TIMEPLAN\APP.DB Not Found or Invalid Calendar File Specified.' \
  '      Read as /SK2/TIMEPLAN/APP.DB; name it with /C FILE or set it with agenset'
fits "a begin date" "$command_word /B 2025-02-30" \
  '  *** ERROR! - 2025-02-30 Invalid Begin Date Specified.' \
  '      /B takes MM/DD/YY, M/D/YYYY or YYYY-MM-DD, not "2025-02-30"' \
  '      from 1900-01-01 to 2078-12-31; two-digit years 00-79 are 2000-2079'
check_normal "after the errors"

finish
