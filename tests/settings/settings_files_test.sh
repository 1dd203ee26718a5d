#!/bin/sh
# The built agendo with settings files: the user's file where XDG puts it,
# AGENDO_SETTINGS, the file for all users (as root, in a mount namespace with
# /etc overlaid, so the machine's /etc is untouched), the order system file,
# user's file, command line; a refused line and an unreadable file end the
# run at start-up with status 2. HOME and XDG_CONFIG_HOME are temporary
# folders; DefaultDays shows which settings counted.
#   settings_files_test.sh AGENDO MKAPPDB SYSCONFDIR   exit 0 passed, 1 failed
set -u
agendo=$1
mkappdb=$2
sysconfdir=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
unset AGENDO_SETTINGS XDG_CONFIG_HOME
export LC_ALL=C.UTF-8

cat >"$tmp/data.txt" <<'DATA'
table | sort=0
appt | today | 9:00 | 30 | - | Item of day 1
appt | +5 | 9:00 | 30 | - | Item of day 6
appt | +10 | 9:00 | 30 | - | Item of day 11
DATA
"$mkappdb" "$tmp/data.txt" "$tmp/data" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }
home=$tmp/home
mkdir -p "$home/.config/agendo" "$tmp/xdg/agendo"
printf 'DefaultDays=3\n' >"$home/.config/agendo/settings"
printf 'DefaultDays=14\n' >"$tmp/xdg/agendo/settings"
printf '# a comment\n\n   # indented comment\nDefaultDays=14\n' >"$tmp/other"

# days WANT [VAR=value...] -- [ARGS...]: the report covers WANT days (3, 7 or
# 14, told by its last item) and the run ends with status 0.
days() {
  want=$1
  shift
  vars=
  while [ "$1" != -- ]; do vars="$vars $(printf "%s" "$1" | sed "s/'/'\\\\''/g; s/^/'/; s/\$/'/")"; shift; done
  shift
  out=$(cd "$tmp/data" && eval "env HOME=\"\$home\" $vars \"\$agendo\" /C APP.DB \"\$@\"" 2>"$tmp/err")
  status=$?
  case $out in
    *"day 11"*) got=14 ;;
    *"day 6"*) got=7 ;;
    *"day 1"*) got=3 ;;
    *) got=none ;;
  esac
  [ "$status" = 0 ] && [ "$got" = "$want" ] ||
    fail "$vars $*: $got days (status $status), wanted $want: $(cat "$tmp/err")"
}

# --- Where the user's file is.
days 3 --
days 14 XDG_CONFIG_HOME="$tmp/xdg" --
days 3 XDG_CONFIG_HOME= --                 # empty: as if unset
days 3 XDG_CONFIG_HOME=xdg --              # relative: ignored, as XDG says
days 7 XDG_CONFIG_HOME="$tmp/none" --      # a missing file is no error
days 14 AGENDO_SETTINGS="$tmp/other" --    # comments and blank lines skipped
days 7 AGENDO_SETTINGS= --                 # set and empty: no file
days 7 AGENDO_SETTINGS="$tmp/missing" --
days 7 HOME= --

# --- The command line goes over the file.
days 14 -- /D 14
days 7 AGENDO_SETTINGS="$tmp/other" -- /D 7

# --- A line the settings refuse, and a file that cannot be read.
# refused FILE_TEXT LINES...: the run with that user's file ends with the
# lines on standard error, nothing on standard output, status 2.
refused() {
  printf "$1" >"$tmp/bad"
  shift
  out=$(cd "$tmp/data" && AGENDO_SETTINGS="$tmp/bad" "$agendo" /C APP.DB 2>"$tmp/err")
  status=$?
  printf '%s\n' "$@" >"$tmp/want"
  [ "$status" = 2 ] && [ -z "$out" ] && cmp -s "$tmp/err" "$tmp/want" ||
    fail "refused file: status $status, out '$out', errors: $(cat "$tmp/err")"
}
refused '# mine\n\nReminderChar=!\nDefaultDays=999\nDefaultDays=1\n' \
  "agendo: $tmp/bad:4: Number is out of range." \
  "agendo: $tmp/bad:4: DefaultDays takes a number from 1 to 365"
refused 'NoSuchSetting=1\n' \
  "agendo: $tmp/bad:1: No such setting." \
  "agendo: $tmp/bad:1: \"NoSuchSetting\" is not a setting; agenset --show lists them"
# /H too: the settings are read before the command line.
printf 'DefaultDays=0\n' >"$tmp/bad"
AGENDO_SETTINGS="$tmp/bad" "$agendo" /H >/dev/null 2>&1
[ $? = 2 ] || fail "/H with a refused settings line did not end with status 2"

mkdir "$tmp/folder"
(cd "$tmp/data" && AGENDO_SETTINGS="$tmp/folder" "$agendo" /C APP.DB >/dev/null 2>"$tmp/err")
status=$?
[ "$status" = 2 ] && [ "$(cat "$tmp/err")" = "agendo: $tmp/folder: Is a directory" ] ||
  fail "a folder as the file: status $status, $(cat "$tmp/err")"

# --- The file for all users, under SYSCONFDIR, below the user's file.
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  # in_system FILE_TEXT COMMAND...: the command with SYSCONFDIR/agendo/settings
  # holding the text, in a mount namespace of its own.
  in_system() {
    text=$1
    shift
    unshare -m sh -c '
      t=$1; text=$2; etc=$3; shift 3
      mount -t tmpfs none "$t" && mkdir -p "$t/upper/agendo" "$t/work" || exit 99
      printf "$text" >"$t/upper/agendo/settings"
      if [ -d "$etc" ]; then
        mount -t overlay overlay -o "lowerdir=$etc,upperdir=$t/upper,workdir=$t/work" "$etc" ||
          exit 99
      else
        exit 99
      fi
      "$@"' sh "$tmp/mnt" "$text" "$sysconfdir" "$@"
  }
  mkdir "$tmp/mnt"
  sysdays() {  # WANT SYSTEM_TEXT [VAR=value...] -- [ARGS...]
    want=$1 text=$2
    shift 2
    in_system "$text" sh -c '
      want=$1; shift
      cd "$0" || exit 1
      vars=; while [ "$1" != -- ]; do vars="$vars $1"; shift; done; shift
      out=$(env $vars "$AGENDO" /C APP.DB "$@" 2>&1)
      case $out in *"day 11"*) got=14 ;; *"day 6"*) got=7 ;; *"day 1"*) got=3 ;; *) got=none ;; esac
      [ "$got" = "$want" ] || { echo "$vars $*: $got days, wanted $want: $out"; exit 1; }' \
      "$tmp/data" "$want" "$@"
    case $? in
      0) ;;
      99) echo "SKIP: cannot overlay $sysconfdir"; exit 77 ;;
      *) fail "system file '$text'" ;;
    esac
  }
  export AGENDO="$agendo"
  sysdays 14 'DefaultDays=14\n' HOME="$tmp/empty" --
  sysdays 3 'DefaultDays=14\n' HOME="$home" --               # the user's file over it
  sysdays 14 'DefaultDays=3\n' HOME="$tmp/empty" -- /D 14     # the command line over both
  sysdays 14 'DefaultDays=3\n' AGENDO_SETTINGS="$tmp/other" --  # AGENDO_SETTINGS: not read
  sysdays 7 'DefaultDays=3\n' AGENDO_SETTINGS= --
  # Its refused line names it.
  in_system 'DefaultDays=x\n' sh -c 'cd "$0" && HOME="$1" "$2" /C APP.DB' \
    "$tmp/data" "$tmp/empty" "$agendo" >/dev/null 2>"$tmp/err"
  [ $? = 2 ] && grep -qxF "agendo: $sysconfdir/agendo/settings:1: Number is out of range." "$tmp/err" ||
    fail "refused line of the system file: $(cat "$tmp/err")"
else
  echo "note: not root, the file for all users is not tried"
fi

[ "$failed" = 0 ] && echo "settings files: all passed"
exit "$failed"
