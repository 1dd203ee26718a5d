# Shell helpers for the tests that run the programs on a real terminal: a
# detached tmux session with a shell, in which a program is started as a user
# would start it. Sourced by the test scripts (POSIX sh). Waits poll the pane,
# never fixed sleeps. Each session runs on a tmux server of its own (a socket
# name unique to the process), so tests can run side by side.
#
#   . tests/support/tmux_session.sh
#   tmux_required                  exit 77 (skipped) when tmux is missing
#   start_session COLS ROWS [WRAP] a new server and a shell session "t"
#   resize_to ROWS                 the pane made 80 x ROWS, once its terminal has it
#   run COMMAND...                 types the command and Enter
#   fresh                          clears the pane down to the prompt
#   wait_for TEXT [SECONDS]        true once the pane shows TEXT
#   check_normal NAME [GONE_TEXT]  the terminal is back in its normal mode
#   start_program COMMAND          runs COMMAND, its pid in $DIR/pid
#   ended NAME [GONE_TEXT]         waits for its end, then check_normal
#   signal_status NAME             the shell's status for an end by SIGNAME
#   finish                         exit 1 when a check failed, else 0
#
# DIR is a temporary folder removed at the end; FAILS counts failed checks.

tmux_required() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal test skipped"
    exit 77
  fi
}

SESSIONS=0
SOCKET="agendo-tmux-$$-0"
DIR=$(mktemp -d)
FAILS=0
export TMUX_TMPDIR="$DIR"  # the servers' sockets go with the folder
T() { tmux -L "$SOCKET" "$@"; }
tmux_cleanup() { T kill-server >/dev/null 2>&1; rm -rf "$DIR"; }
trap tmux_cleanup EXIT
trap 'exit 1' INT TERM HUP

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
screen() { T capture-pane -p -t t; }
joined() { T capture-pane -p -J -t t; }  # lines the terminal wrapped are joined
row() { screen | sed -n "$1p"; }
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  screen
  echo "---"
  FAILS=$((FAILS + 1))
}

# wait_for TEXT [SECONDS]: polls until the pane shows TEXT (a fixed string);
# the waits are long so that a loaded machine does not fail them.
wait_for() {
  deadline=$(( $(now_ms) + ${2:-30} * 1000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    joined | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  return 1
}
# wait_file FILE: polls until FILE exists. A file the pane's shell writes
# must appear whole: written under another name and then renamed.
wait_file() {
  deadline=$(( $(now_ms) + 30000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    [ -e "$1" ] && return 0
    sleep 0.02
  done
  return 1
}
# wait_gone PIDFILE: polls until the process has ended. Keys typed before it
# has put the terminal back would reach the shell in the wrong mode.
wait_gone() {
  pid=$(cat "$1")
  deadline=$(( $(now_ms) + 30000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.02
  done
  fail "process $pid did not end"
}

# start_session COLUMNS ROWS [WRAPPER]: a shell in a fresh session on a new
# server (the old one may still be ending); WRAPPER is a command that starts
# the shell, such as "unshare -m". Signals that dump core leave no core file.
# AGENDO_SETTINGS is empty: no settings file of the machine's users counts.
start_session() {
  T kill-server >/dev/null 2>&1
  SESSIONS=$((SESSIONS + 1))
  SOCKET="agendo-tmux-$$-$SESSIONS"
  T -f /dev/null new-session -d -s t -x "$1" -y "$2" \
    "ulimit -c 0; exec ${3:-} env -u NO_COLOR AGENDO_SETTINGS= LANG=C.UTF-8 PS1='$ ' sh" || exit 1
  wait_for '$' || { echo "FAIL: no shell prompt"; exit 1; }
  NORMAL_MODES=$(modes)
}
# The terminal's modes a program may change: cursor and keypad keys, insert,
# wrap, origin, mouse, and whether the scrolling region is the whole pane.
modes() {
  T display -p -t t '#{keypad_cursor_flag} #{keypad_flag} #{insert_flag} #{wrap_flag}'\
' #{origin_flag} #{mouse_any_flag} #{scroll_region_upper}'\
' #{e|-:#{pane_height},#{scroll_region_lower}}'
}
run() { T send-keys -t t "$*" Enter; }
# resize_to ROWS: the window made 80 columns by ROWS. tmux hands a new size
# on to the terminal a little later; this waits for it.
resize_to() {
  T resize-window -t t -x 80 -y "$1"
  tty=$(T display -p -t t '#{pane_tty}')
  deadline=$(( $(now_ms) + 30000 ))
  while [ "$(stty -F "$tty" size 2>/dev/null)" != "$1 80" ] && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.02
  done
}
# fresh: an empty pane with only the shell's prompt, so that no text of an
# earlier run can satisfy a wait.
fresh() {
  T send-keys -t t "clear" Enter
  deadline=$(( $(now_ms) + 30000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    [ "$(screen | grep -c .)" = 1 ] && [ "$(row 1)" = '$' ] && return 0
    sleep 0.02
  done
  fail "pane not cleared"
}

# check_normal NAME [GONE_TEXT]: the shell's terminal is back in cooked mode
# with echo and a visible cursor, the full screen is gone, the other modes are
# as the shell had them at the start and GONE_TEXT (text
# of the program's screen) is no longer shown. Leaves the exit status of the
# command before it in LAST_STATUS.
N=0
LAST_STATUS=
check_normal() {
  N=$((N + 1))
  run "echo \$? > $DIR/status$N; stty -a > $DIR/stty$N.txt; touch $DIR/done$N"
  wait_file "$DIR/done$N" || { fail "$1: shell did not come back"; return; }
  LAST_STATUS=$(cat "$DIR/status$N")
  tr ' ;' '\n\n' < "$DIR/stty$N.txt" | grep -qx icanon || fail "$1: icanon is off"
  tr ' ;' '\n\n' < "$DIR/stty$N.txt" | grep -qx echo || fail "$1: echo is off"
  [ "$(T display -p -t t '#{cursor_flag}')" = 1 ] || fail "$1: cursor hidden"
  [ "$(T display -p -t t '#{alternate_on}')" = 0 ] || fail "$1: still in the full screen"
  [ "$(modes)" = "$NORMAL_MODES" ] || fail "$1: terminal modes $(modes), not $NORMAL_MODES"
  if [ -n "${2:-}" ] && screen | grep -qF -- "$2"; then fail "$1: the program's screen is still shown"; fi
}

# start_program COMMAND: runs COMMAND (a simple command, its words already
# quoted for sh -c '...') on a cleared pane, its pid in $DIR/pid.
start_program() {
  rm -f "$DIR/pid"
  fresh
  run "sh -c 'echo \$\$ > $DIR/pid.part && mv $DIR/pid.part $DIR/pid; exec $*'"
}
# ended NAME [GONE_TEXT]: waits for the program of start_program to end, then
# check_normal.
ended() {
  wait_file "$DIR/pid" && wait_gone "$DIR/pid"
  check_normal "$@"
}

# signal_status NAME: the status a shell gives a command ended by SIGNAME.
signal_status() {
  case "$1" in
    HUP) echo 129 ;;
    INT) echo 130 ;;
    TERM) echo 143 ;;
  esac
}

finish() {
  if [ "$FAILS" -gt 0 ]; then
    echo "$FAILS check(s) failed"
    exit 1
  fi
  echo "${1:-terminal test passed}"
  exit 0
}
