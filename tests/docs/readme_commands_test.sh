#!/bin/sh
# The command lines of README.md, run as a user would run them.
#   readme_commands_test.sh SOURCE_DIR BUILD_DIR        (exit 77: skipped)
#
# The README's marking:
# - Every line of a ```sh block is a command, written "$ command"; a
#   comment "# exit status N" after it gives the status it must end with
#   (0 otherwise). Any other line in an sh block fails the test.
# - A ```text block lists lines that the command before it writes to
#   standard output (trailing blanks ignored); a line "..." stands for
#   lines left out and is not looked for. Indented blocks and inline
#   code are not run; the README keeps commands out of them.
#
# How the commands run: in order, in a home folder of their own, with that
# home as current folder, standard input empty and standard output and error
# in files. The home starts empty: the README's own commands write the demo
# data dated from Monday 6 January 2025 into build/demo and copy it as
# ~/TIMEPLAN, before any command reads it.
# - "cp" takes build/ as this build's folder.
# - PATH is ~/.local/bin:~/bin:/usr/local/bin:/usr/bin:/bin. Commands
#   other than man, mkdir and cp run with the clock at 6 January 2025,
#   09:30 (faketime).
# - "make ..." runs make in the source folder with this build (not under
#   faketime, which would upset make's clock); make install and make
#   uninstall with the build folder of install_test.sh (BUILD_DIR/install),
#   since installing configures the build with PREFIX. "make test" is only
#   listed (make -n): this test is part of the suite it would run; so is
#   "make deb" (package_test.sh builds the package), and "apt" only names
#   the package make deb writes (debian/changelog's version) and its name.
# - "sudo" is left out, and /usr/local stands for a staging folder: make
#   install without PREFIX installs below it (DESTDIR).
# - agenset with --show or --set runs as another command, without faketime.
# - agenset --user writes ~/.config/agendo/settings, which agendo reads
#   (AGENDO_SETTINGS names it, so no settings file of the machine counts).
# - A command that runs agenset without them runs in an 80x25 terminal (tmux); there the
#   test types what the README has the reader type, the path of
#   ~/TIMEPLAN/APP.DB into Appointment File Location, and F10.
# - /P prints into the file AGENDO_PRINTER names.
# - khal and todoman run with the configurations the README shows (a
#   calendar "agenda" in ~/.local/share/khal/agenda, and that folder as
#   todoman's list), written by this test; vdirsyncer needs a CalDAV server,
#   so its commands are only listed.
# Besides its status, each command's result is checked for what the README
# says it does: a report on standard output or in the file it names, the
# usage screen, the manual page, the installed or removed files. A command
# that ends with status 0 must write no error or warning.
set -u
src=$1
build=$2
readme="$src/README.md"
today=2025-01-06
clock="$today 09:30:00"
end_marker="***** End of Selected Appointment Data *****"

for tool in faketime tmux man awk; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$build/bin/mkappdb" ] || { echo "SKIP: no mkappdb in $build/bin"; exit 77; }
. "$src/tests/support/fixed_clock.sh"

tmp=$(mktemp -d)
socket="$tmp/tmux.socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
home="$tmp/home"
staged="$tmp/root"   # what /usr/local stands for
mkdir -p "$home" "$staged/usr/local/bin"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
unset MAKEFLAGS MFLAGS MAKELEVEL MANPATH AGENDO_PRINTER NO_COLOR CUPS_SERVER LPDEST PRINTER
# The settings file of the test's home is the user's one; the machine's are not read.
export AGENDO_SETTINGS="$home/.config/agendo/settings"

table="$home/TIMEPLAN/APP.DB"
[ ${#table} -le 79 ] || { echo "SKIP: $table is too long for the settings block"; exit 77; }

# The README as a script: "C <command>" and "O <expected output line>", and
# "X <line>" for a line of an sh block that is not a command.
awk '
  /^```/ { block = (block == "") ? substr($0, 4) : ""; next }
  block == "sh" && /^\$ / { print "C " substr($0, 3); next }
  block == "sh" && NF > 0 { print "X " $0; next }
  block == "text" && NF > 0 && $0 != "..." { print "O " $0 }
' "$readme" >"$tmp/script"

commands=$(grep -c '^C ' "$tmp/script")
[ "$commands" -ge 20 ] || fail "only $commands commands found in README.md"
for wanted in 'make demo' 'make test' 'make install' 'agenset' '/P' \
  "make demo-data DEMO_TODAY=$today" 'cp -r build/demo ~/TIMEPLAN'; do
  grep -q "^C .*$wanted" "$tmp/script" || fail "README.md shows no command with '$wanted'"
done
if grep -q '^X ' "$tmp/script"; then
  grep '^X ' "$tmp/script" | sed 's/^X /FAIL: a line of an sh block that is not a command: /' >&2
  failed=1
fi

run_path="$home/.local/bin:$home/bin:$staged/usr/local/bin:/usr/bin:/bin"

# agenset in a terminal: the path typed over Appointment File Location, F10.
# Writes the terminal's last screen to $out and sets $status.
run_in_terminal() {  # COMMAND
  printf '%s\n' "$1" >"$tmp/term.cmd"
  cat >"$tmp/term.sh" <<EOF
cd '$home' || exit 1
export HOME='$home' PATH='$run_path'
sh '$tmp/term.cmd'
echo "agenset ended: \$?"
sleep 60
EOF
  tmux -S "$socket" kill-server 2>/dev/null
  tmux -S "$socket" -f /dev/null new-session -d -s readme -x 80 -y 25 "sh '$tmp/term.sh'"
  status=124
  typed=0
  i=0
  while [ $i -lt 150 ]; do
    tmux -S "$socket" capture-pane -p -t readme >"$out" 2>/dev/null
    ended=$(sed -n 's/^agenset ended: \([0-9]*\)$/\1/p' "$out")
    if [ -n "$ended" ]; then status=$ended; break; fi
    if [ $typed = 0 ] && grep -qF "<F10> Save & Exit" "$out"; then
      tmux -S "$socket" send-keys -t readme Home
      j=0
      while [ $j -lt 80 ]; do tmux -S "$socket" send-keys -t readme DC; j=$((j + 1)); done
      tmux -S "$socket" send-keys -t readme -l "$table"
      tmux -S "$socket" send-keys -t readme F10
      typed=1
    fi
    sleep 0.1
    i=$((i + 1))
  done
  tmux -S "$socket" kill-server 2>/dev/null
  [ $typed = 1 ] || fail "'$1' showed no agenset form"
  : >"$err"
}

# The first word after WORD in COMMAND, with ~ and $HOME as the home folder.
word_after() {  # COMMAND WORD
  printf '%s\n' "$1" | awk -v w="$2" '{ for (i = 1; i < NF; i++) if ($i == w) { print $(i + 1); exit } }' |
    sed "s|^~|$home|; s|^\\\$HOME|$home|"
}
in_home() { case $1 in /*) echo "$1" ;; *) echo "$home/$1" ;; esac; }
holds_report() {  # FILE WHAT
  [ -f "$1" ] || { fail "'$cmd' wrote no $2 $1"; return; }
  grep -qF -- "$end_marker" "$1" || fail "'$cmd': $2 $1 holds no whole report"
}

# What the README says the command does, beyond its exit status.
check_result() {
  case ${cmd#sudo } in
    "make test")
      grep -q ctest "$out" || fail "'make test' would run no ctest" ;;
    "make deb")
      grep -q dpkg-buildpackage "$out" || fail "'make deb' would run no dpkg-buildpackage" ;;
    apt\ install\ *)
      version=$(sed -n '1s/^agendo (\([^)]*\)).*/\1/p' "$src/debian/changelog")
      [ "${cmd##* }" = "./build/deb/agendo_${version}_amd64.deb" ] ||
        fail "'$cmd' does not name the package make deb writes (version $version)" ;;
    apt\ purge\ *)
      [ "${cmd##* }" = "$(sed -n 's/^Package: //p' "$src/debian/control")" ] ||
        fail "'$cmd' does not name the package" ;;
    "make demo")
      grep -qF -- "$end_marker" "$out" || fail "'make demo' showed no report" ;;
    make\ demo-data*)
      [ -f "$build/demo/APP.DB" ] || fail "'$cmd' wrote no $build/demo/APP.DB" ;;
    cp\ *build/demo*)
      [ -f "$table" ] || fail "'$cmd' gave no $table" ;;
    make\ install*PREFIX=*)
      prefix=$(printf '%s\n' "$cmd" | sed 's/.*PREFIX=\([^ ]*\).*/\1/; s|\$HOME|'"$home"'|')
      for f in bin/agendo bin/agenset share/man/man1/agendo.1 share/man/man1/agenset.1; do
        [ -f "$prefix/$f" ] || fail "'$cmd' installed no $prefix/$f"
      done ;;
    make\ install*)
      [ -x "$staged/usr/local/bin/agendo" ] || fail "'$cmd' installed no agendo into /usr/local" ;;
    make\ uninstall*)
      for f in bin/agendo bin/agenset share/man/man1/agendo.1; do
        [ ! -e "$home/.local/$f" ] || fail "'$cmd' left ~/.local/$f"
      done ;;
    man\ *)
      name=$(printf '%s' "${cmd#man }" | tr 'a-z' 'A-Z')
      grep -q "^$name(1)" "$out" || fail "'$cmd' showed no manual page" ;;
    "agenset --user")
      grep -qF "Defaults successfully installed for AGENDO 1.03" "$out" ||
        fail "'$cmd' did not save: $(tail -3 "$out")"
      upper=$(printf '%s' "$table" | tr 'a-z' 'A-Z')
      grep -qxF "CalendarPath=$upper" "$AGENDO_SETTINGS" 2>/dev/null ||
        fail "'$cmd' did not set the table in $AGENDO_SETTINGS" ;;
    agenset\ --user\ --show*)
      grep -q '^CalendarPath=' "$out" || fail "'$cmd' showed no settings" ;;
    agenset\ --show\ \>*)
      lines=$(grep -c '^[A-Za-z]*=' "$(in_home "$(word_after "$cmd" '>')")")
      [ "$lines" = 28 ] || fail "'$cmd' wrote $lines settings, not 28" ;;
    agenset\ --show*)
      grep -q '^CalendarPath=' "$out" || fail "'$cmd' showed no settings" ;;
    agenset\ --set*)
      [ ! -s "$out" ] && [ ! -s "$err" ] || fail "'$cmd' printed something: $(cat "$out" "$err")" ;;
    agenset*|*"&& agenset"*)
      grep -qF "Defaults successfully installed for AGENDO 1.03" "$out" ||
        fail "'$cmd' did not save: $(tail -3 "$out")"
      edited=$home/.local/bin/agendo
      case $cmd in cd\ *) edited=$(in_home "$(word_after "$cmd" cd)")/agendo ;; esac
      upper=$(printf '%s' "$table" | tr 'a-z' 'A-Z')
      LC_ALL=C grep -qaF "$upper" "$edited" || fail "'$cmd' did not set the table in $edited" ;;
    mkdir\ *|cp\ *|vdirsyncer\ *) ;;
    khal\ import*) ;;
    khal\ list*)
      grep -q "Dentist" "$out" || fail "'$cmd' listed no item of the folder" ;;
    todoman\ list*)
      grep -q "Send the quarterly report" "$out" && grep -q "Renew the car insurance" "$out" ||
        fail "'$cmd' listed no ToDo row or task" ;;
    *agendo*--vdir*)
      vdir=$(in_home "$(word_after "$cmd" --vdir)")
      grep -lq "^BEGIN:VTODO$(printf '\r')\$" "$vdir"/*.ics 2>/dev/null ||
        fail "'$cmd' wrote no task into $vdir"
      grep -lq "^RRULE:" "$vdir"/*.ics 2>/dev/null || fail "'$cmd': $vdir holds no repeat" ;;
    *agendo*--ics*)
      ics=$(in_home "$(word_after "$cmd" --ics)")
      grep -q "^BEGIN:VCALENDAR$(printf '\r')\$" "$ics" 2>/dev/null ||
        fail "'$cmd' wrote no iCalendar file $ics"
      grep -q "^RRULE:" "$ics" 2>/dev/null || fail "'$cmd': $ics holds no repeat" ;;
    *agendo*--json*)
      grep -q "Dentist" "$out" || fail "'$cmd' listed no item" ;;
    *agendo*--month*)
      grep -qF '* today  H holiday  ! task or ToDo due' "$out" || fail "'$cmd' drew no month grid" ;;
    *agendo*/H*)
      grep -qF "Usage: AGENDO [Options]" "$out" || fail "'$cmd' showed no usage screen" ;;
    *agendo*/P*)
      printer=$(printf '%s\n' "$cmd" | sed -n 's/.*AGENDO_PRINTER=\([^ ]*\).*/\1/p' |
        sed "s|^\\\$HOME|$home|")
      [ -n "$printer" ] || { fail "'$cmd' names no AGENDO_PRINTER"; return; }
      holds_report "$printer" "printout"
      grep -q "$(printf '\r')\$" "$printer" || fail "'$cmd': the printout has no CR LF line ends" ;;
    *agendo*"| grep -c "*)
      count=$(cat "$out")
      [ "${count:-0}" -ge 1 ] 2>/dev/null || fail "'$cmd' counted '$count'" ;;
    *agendo*"/F "*)
      holds_report "$(in_home "$(word_after "$cmd" /F)")" "report file" ;;
    *agendo*" > "*)
      holds_report "$(in_home "$(word_after "$cmd" '>')")" "report file" ;;
    *agendo*/R*)
      grep -q '^Coming Up: ' "$out" || fail "'$cmd' listed no Coming Up: line"
      ! grep -qF -- "$end_marker" "$out" || fail "'$cmd' listed more than the reminders" ;;
    *agendo*)
      if [ "$status" = 0 ]; then
        grep -qF -- "$end_marker" "$out" || fail "'$cmd' wrote no whole report"
      else
        [ ! -s "$out" ] || fail "'$cmd' ended with $status but wrote a report"
      fi ;;
    *) fail "the test does not know what '$cmd' should do" ;;
  esac
}

n=0
cmd=
out="$tmp/out"
err="$tmp/err"
: >"$out"
while IFS= read -r entry; do
  kind=${entry%% *}
  text=${entry#? }
  if [ "$kind" = O ]; then
    sed 's/ *$//' "$out" | grep -qxF -- "$(printf '%s' "$text" | sed 's/ *$//')" ||
      fail "line missing from the output of '$cmd': $text"
    continue
  fi
  [ "$kind" = C ] || continue
  cmd=$text
  n=$((n + 1))
  expected=$(printf '%s\n' "$cmd" | sed -n 's/.*# *exit status \([0-9][0-9]*\).*/\1/p')
  [ -n "$expected" ] || expected=0
  run=$(printf '%s\n' "${cmd#sudo }" | sed "s|/usr/local/|$staged/usr/local/|g")
  case $run in
    make\ test|make\ deb)
      make -n -C "$src" BUILD="$build" "${run#make }" </dev/null >"$out" 2>"$err"
      status=$? ;;
    apt\ *)
      : >"$out"
      : >"$err"
      status=0 ;;
    make\ *)
      extra=
      case $run in *PREFIX=*) ;; *) extra="DESTDIR=$staged" ;; esac
      make_build=$build
      case $run in make\ install*|make\ uninstall*) make_build=$build/install ;; esac
      (cd "$home" && env HOME="$home" PATH="$run_path:$PATH" \
        sh -c "make -C \"\$1\" BUILD=\"\$2\" JOBS=4 $extra ${run#make }" sh "$src" "$make_build") \
        </dev/null >"$out" 2>"$err"
      status=$? ;;
    "agenset --user")
      run_in_terminal "$run" ;;
    agenset\ --*)
      (cd "$home" && env HOME="$home" PATH="$run_path" LC_ALL=C.UTF-8 sh -c "$run") \
        </dev/null >"$out" 2>"$err"
      status=$? ;;
    agenset*|*"&& agenset"*)
      run_in_terminal "$run" ;;
    man\ *|mkdir\ *|cp\ *)
      case $run in cp\ *) run=$(printf '%s\n' "$run" | sed "s| build/| $build/|g") ;; esac
      (cd "$home" && env HOME="$home" PATH="$run_path" sh -c "$run") </dev/null >"$out" 2>"$err"
      status=$? ;;
    vdirsyncer\ *)
      : >"$out"
      status=0 ;;
    khal\ *)
      if [ ! -f "$home/.config/khal/config" ]; then
        mkdir -p "$home/.config/khal"
        printf '[calendars]\n[[agenda]]\npath = ~/.local/share/khal/agenda\ntype = calendar\n' \
          >"$home/.config/khal/config"
      fi
      (cd "$home" && export HOME="$home" PATH="$run_path" LC_ALL=C.UTF-8 &&
        at_clock "$clock" sh -c "$run") </dev/null >"$out" 2>"$err"
      status=$? ;;
    todoman\ *)
      mkdir -p "$home/.config/todoman"
      printf 'path = "~/.local/share/khal/agenda"\n' >"$home/.config/todoman/config.py"
      (cd "$home" && export HOME="$home" PATH="$run_path" LC_ALL=C.UTF-8 &&
        at_clock "$clock" sh -c "$run") </dev/null >"$out" 2>"$err"
      status=$? ;;
    *)
      (cd "$home" && export HOME="$home" PATH="$run_path" LC_ALL=C.UTF-8 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" &&
        at_clock "$clock" sh -c "$run") </dev/null >"$out" 2>"$err"
      status=$? ;;
  esac
  if [ "$status" != "$expected" ]; then
    fail "'$cmd' ended with exit status $status, not $expected"
    sed 's/^/    /' "$err" | head -20 >&2
  elif [ "$expected" = 0 ] &&
       grep -qE '\*\*\* ERROR|\*\*\* Warning|Unrecognized option|Engine error' "$err"; then
    fail "'$cmd' wrote an error or a warning:"
    sed 's/^/    /' "$err" | head -20 >&2
  fi
  check_result
done <"$tmp/script"

[ "$failed" = 0 ] && echo "all $n commands of README.md ran as documented"
exit "$failed"
