#!/bin/sh
# The built agenset's --show and --set on copies of the built agendo, without
# a terminal: what they print, their status, and which bytes of the copy
# change (size and modification time kept, nothing stored after a refusal).
#   agenset_settings_test.sh BIN_DIR     exit 0 passed, 1 failed
set -u
bin=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'chattr -i "$tmp/ro/agendo" 2>/dev/null; rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
export LC_ALL=C.UTF-8
# No settings file of the machine's users counts; the --user cases name their own.
export AGENDO_SETTINGS=
STAMP='2001-02-03 04:05:06.500000000'

mkdir "$tmp/a"
exe="$tmp/a/agendo"
cp "$bin/agendo" "$exe"
touch -d "$STAMP" "$exe"
cp -p "$exe" "$tmp/reference"

# run NAME STATUS COMMAND...: COMMAND ends with STATUS; its output in $tmp/out, $tmp/err.
run() {
  name=$1 want=$2
  shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  got=$?
  [ "$got" = "$want" ] || fail "$name: status $got, not $want; stderr: $(cat "$tmp/err")"
}
same_as_reference() {  # NAME
  cmp -s "$tmp/reference" "$exe" || fail "$1: the executable changed"
  [ "$(stat -c %y "$exe")" = "$(stat -c %y "$tmp/reference")" ] || fail "$1: its time changed"
}

# --- --show prints every setting; fed back to --set it changes no byte.
run "show" 0 "$bin/agenset" --show "$exe"
[ "$(wc -l <"$tmp/out")" = 28 ] || fail "show: $(wc -l <"$tmp/out") lines, not 28"
for line in DefaultDays=7 ColorHighlightFore=Yellow AmPmTime=on ReminderChar= PrinterReset=#012; do
  grep -qxF "$line" "$tmp/out" || fail "show: no line $line"
done
cp "$tmp/out" "$tmp/shown"
run "show fed back" 0 "$bin/agenset" --set - "$exe" <"$tmp/shown"
same_as_reference "show fed back"

# --- --set changes exactly the bytes of its settings, and all of them at once.
run "set" 0 "$bin/agenset" --set DefaultDays=30 'ColorStdFore=Lt Gray' ReminderChar=! "$exe"
[ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || fail "set: printed something"
changes=$(cmp -l "$tmp/reference" "$exe" | awk '{ printf "%s ", $2 " " $3 }')
# In the order of the block: ReminderChar "" -> "!", DefaultDays 7 -> 30,
# ColorStdFore 15 -> 7 (octal).
[ "$changes" = "0 1 0 41 7 36 17 7 " ] || fail "set: changed bytes $changes"
[ "$(stat -c %y "$exe")" = "$(stat -c %y "$tmp/reference")" ] || fail "set: time changed"
[ "$(stat -c %s "$exe")" = "$(stat -c %s "$tmp/reference")" ] || fail "set: size changed"
run "show after set" 0 "$bin/agenset" --show "$exe"
grep -qxF 'ColorStdFore=Lt Gray' "$tmp/out" || fail "show after set: ColorStdFore"
"$bin/agendo" --version >/dev/null 2>&1 || fail "agendo no longer runs after --set"
cp -p "$tmp/reference" "$exe"

# --- Refusals: the form's message, what the field takes, status 2, nothing stored
# (the good setting before the bad one included).
while IFS='|' read -r assignment message accepted; do
  run "$assignment" 2 "$bin/agenset" --set PageLength=66 "$assignment" "$exe"
  printf '%s\nagenset: %s: %s; nothing was stored\n' "$message" "$assignment" "$accepted" |
    cmp -s - "$tmp/err" || fail "$assignment: stderr $(cat "$tmp/err")"
  same_as_reference "$assignment"
done <<'CASES'
DefaultDays=400|Number is out of range.|DefaultDays takes a number from 1 to 365
PrintEndTimes=x|Please answer Y or N.|PrintEndTimes takes one of: off, on
Days=7|No such setting.|"Days" is not a setting; agenset --show lists them
CASES

# --- The version of agendo it edits.
run "version" 0 "$bin/agenset" --version
[ "$(cat "$tmp/out")" = "AGENDO 1.03" ] || fail "version: $(cat "$tmp/out")"

# --- Usage errors.
run "no assignment" 2 "$bin/agenset" --set "$exe"
grep -q '^Usage: agenset' "$tmp/err" || fail "no assignment: no usage"
run "unknown option" 2 "$bin/agenset" --sho "$exe"
grep -qx 'agenset: unknown option --sho' "$tmp/err" || fail "unknown option: $(cat "$tmp/err")"
same_as_reference "usage errors"

# --- Without FILE: the agendo the form would edit, here the current folder's.
(cd "$tmp/a" && PATH=/usr/bin:/bin "$bin/agenset" --set LookAheadDays=60) ||
  fail "set without FILE: status $?"
(cd "$tmp/a" && PATH=/usr/bin:/bin "$bin/agenset" --show) | grep -qx LookAheadDays=60 ||
  fail "show without FILE"
cp -p "$tmp/reference" "$exe"

# --- Files it cannot use: the layout's message, then the file and the reason.
run "missing" 2 "$bin/agenset" --show "$tmp/none/agendo"
printf '%s\n' "Error! - Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly." \
  "agenset: $tmp/none/agendo: No such file or directory" | cmp -s - "$tmp/err" ||
  fail "missing: $(cat "$tmp/err")"
perl -0777 -pe 's/\x0bAGENDO 1\.03/\x0bAGENDO 1.02/' "$exe" >"$tmp/older"
run "another version" 2 "$bin/agenset" --show "$tmp/older"
grep -qx 'Error! Version Mismatch with AGENDO 1.03' "$tmp/err" || fail "another version: $(cat "$tmp/err")"
mkdir "$tmp/ro"
cp "$exe" "$tmp/ro/agendo"
if [ "$(id -u)" = 0 ]; then
  chattr +i "$tmp/ro/agendo" 2>/dev/null && unwritable=1 || unwritable=0
  reason="Operation not permitted"
else
  chmod a-w "$tmp/ro/agendo" && unwritable=1 || unwritable=0
  reason="Permission denied"
fi
if [ "$unwritable" = 1 ]; then
  run "read-only show" 0 "$bin/agenset" --show "$tmp/ro/agendo"
  run "read-only set" 2 "$bin/agenset" --set DefaultDays=9 "$tmp/ro/agendo"
  printf '%s\n' "Error! - Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly." \
    "agenset: $tmp/ro/agendo: $reason" | cmp -s - "$tmp/err" || fail "read-only set: $(cat "$tmp/err")"
else
  echo "read-only cases skipped: the file system cannot make a file unwritable"
fi

# --- --user: the user's settings file over the executable's block. The
# executable is only read (an unwritable one too); the file holds only the
# settings that differ from the block.
user=$tmp/user/settings
settings() { grep -v '^#' "$user" | tr '\n' ' '; }
run "user show without a file" 0 env AGENDO_SETTINGS="$user" "$bin/agenset" --user --show "$exe"
cmp -s "$tmp/out" "$tmp/shown" || fail "user show without a file: not the block's settings"
run "user set" 0 env AGENDO_SETTINGS="$user" "$bin/agenset" --user --set DefaultDays=14 \
  ReminderChar=! "$exe"
[ "$(settings)" = "DefaultDays=14 ReminderChar=! " ] || fail "user set: file holds $(settings)"
run "user show" 0 env AGENDO_SETTINGS="$user" "$bin/agenset" --user --show "$exe"
[ "$(wc -l <"$tmp/out")" = 28 ] && grep -qxF DefaultDays=14 "$tmp/out" ||
  fail "user show: $(cat "$tmp/out")"
run "user set back" 0 env AGENDO_SETTINGS="$user" "$bin/agenset" --user --set DefaultDays=7 "$exe"
[ "$(settings)" = "ReminderChar=! " ] || fail "user set back: file holds $(settings)"
cp -p "$user" "$tmp/user-before"
run "user refused" 2 env AGENDO_SETTINGS="$user" "$bin/agenset" --user --set PageLength=66 \
  DefaultDays=0 "$exe"
grep -qxF 'agenset: DefaultDays=0: DefaultDays takes a number from 1 to 365; nothing was stored' \
  "$tmp/err" || fail "user refused: $(cat "$tmp/err")"
cmp -s "$user" "$tmp/user-before" || fail "user refused: the file changed"
same_as_reference "user mode"
if [ "$unwritable" = 1 ]; then
  run "user set, unwritable agendo" 0 env AGENDO_SETTINGS="$user" "$bin/agenset" --user \
    --set PageLength=66 "$tmp/ro/agendo"
  [ "$(settings)" = "PageLength=66 ReminderChar=! " ] || fail "user set, unwritable: $(settings)"
fi
# The file's mode is kept, and a link to it stays a link.
mv "$user" "$tmp/user/real"
ln -s real "$user"
chmod 0640 "$tmp/user/real"
run "user set through a link" 0 env AGENDO_SETTINGS="$user" "$bin/agenset" --user \
  --set LookAheadDays=9 "$exe"
[ -L "$user" ] && grep -qxF LookAheadDays=9 "$tmp/user/real" &&
  [ "$(stat -c %a "$tmp/user/real")" = 640 ] || fail "user set through a link"
[ "$(ls -A "$tmp/user" | wc -l)" = 2 ] || fail "user set: left $(ls -A "$tmp/user")"
# A refused line of the file: where, and agenset's message.
printf 'DefaultDays=7\nColorTask=Pink\n' >"$tmp/bad-settings"
run "user file refused" 2 env AGENDO_SETTINGS="$tmp/bad-settings" "$bin/agenset" --user --show "$exe"
printf '%s\n' "agenset: $tmp/bad-settings:2: Not one of the field's choices." \
  "agenset: $tmp/bad-settings:2: ColorTask takes one of: Black, Blue, Green, Cyan, Red, Magenta, Brown, Lt Gray, Gray, Lt Blue, LtGreen, Lt Cyan, Lt Red, LtMagta, Yellow, BrWhite" |
  cmp -s - "$tmp/err" || fail "user file refused: $(cat "$tmp/err")"
# AGENDO_SETTINGS empty: nothing to write; unset: the file where XDG puts it.
run "user set, no file" 2 env AGENDO_SETTINGS= "$bin/agenset" --user --set DefaultDays=3 "$exe"
grep -qx 'agenset: AGENDO_SETTINGS is set and empty: there is no settings file to write' \
  "$tmp/err" || fail "user set, no file: $(cat "$tmp/err")"
run "user set, XDG" 0 env -u AGENDO_SETTINGS HOME="$tmp/home" XDG_CONFIG_HOME= "$bin/agenset" \
  --user --set DefaultDays=3 "$exe"
run "user show, XDG" 0 env -u AGENDO_SETTINGS HOME="$tmp/home" "$bin/agenset" --user --show "$exe"
[ -f "$tmp/home/.config/agendo/settings" ] && grep -qx DefaultDays=3 "$tmp/out" ||
  fail "user set, XDG: no ~/.config/agendo/settings"
same_as_reference "user mode"

[ "$failed" = 0 ] && echo "agenset --show and --set passed"
exit "$failed"
