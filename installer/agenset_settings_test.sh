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

# --- Lines as people write them: any letter case, blanks around "=", CR LF
# line ends, comments and empty lines, colours with or without their blank.
printf '# mine\r\n\r\ndefaultdays = 9 \r\n  COLORTASK=lt blue\r\ncolornote = LtBlue\n' >"$tmp/lines"
run "lenient lines" 0 "$bin/agenset" --set - "$exe" <"$tmp/lines"
run "show after lenient lines" 0 "$bin/agenset" --show "$exe"
for line in DefaultDays=9 'ColorTask=Lt Blue' 'ColorNote=Lt Blue'; do
  grep -qxF "$line" "$tmp/out" || fail "lenient lines: no $line"
done
cp -p "$tmp/reference" "$exe"

# --- A block the form cannot make (agendo runs with it) is carried over to
# a new copy byte for byte: a colour byte of 20, a Default Days of 400, a
# switch byte of 2, texts with blanks at their ends and codes.
poke() {  # FILE OFFSET-IN-BLOCK OCTAL-BYTES
  printf "$3" | dd of="$1" bs=1 seek=$((offset + $2)) conv=notrunc status=none
}
offset=$(grep -obaP '\x0bAGENDO 1\.03' "$exe" | cut -d: -f1)
cp "$tmp/reference" "$tmp/odd"
poke "$tmp/odd" 291 '\024'                         # ColorNote 20
poke "$tmp/odd" 283 '\220\001'                     # DefaultDays 400
poke "$tmp/odd" 361 '\002'                         # VideoMax 2
poke "$tmp/odd" 266 '\006  AB  '                   # PastDueText "  AB  "
poke "$tmp/odd" 294 '\003\033  '                   # PrinterSetup Esc and two blanks
poke "$tmp/odd" 13 '\020/home/ann/app.db'          # CalendarPath in small letters
touch -d "$STAMP" "$tmp/odd"
"$bin/agenset" --show "$tmp/odd" >"$tmp/odd.shown" || fail "odd block: --show failed"
for line in 'ColorNote=#020' 'DefaultDays=#400' 'VideoMax=#002' 'PastDueText="  AB  "' \
  'PrinterSetup="#027  "' 'CalendarPath="/home/ann/app.db"'; do
  grep -qxF "$line" "$tmp/odd.shown" || fail "odd block: no line $line"
done
run "odd block carried over" 0 "$bin/agenset" --set - "$exe" <"$tmp/odd.shown"
cmp "$tmp/odd" "$exe" || fail "odd block: the new copy differs"
cp -p "$tmp/reference" "$exe"
# Codes are kept whole, the blank ones too.
run "codes kept" 0 "$bin/agenset" --set 'PrinterSetup=#027 #032' "$exe"
[ "$(cmp -l "$tmp/reference" "$exe" | awk '{ printf "%s ", $2 " " $3 }')" = "0 3 0 33 0 40 0 40 " ] ||
  fail "codes kept: $(cmp -l "$tmp/reference" "$exe")"
cp -p "$tmp/reference" "$exe"

# --- Outside texts in messages: control characters in their visible form,
# a line of 100 MB quoted by its first 80 bytes only.
run "control characters" 2 "$bin/agenset" --set "$(printf 'Name\033]0;owned\007=1')" "$exe"
grep -qF 'agenset: Name^[]0;owned^G=1: "Name^[]0;owned^G" is not a setting' "$tmp/err" ||
  fail "control characters: $(cat -v "$tmp/err")"
run "control characters in a path" 2 "$bin/agenset" --show "$tmp/$(printf 'x\033[2Jy')/agendo"
grep -qF "agenset: $tmp/x^[[2Jy/agendo: No such file or directory" "$tmp/err" ||
  fail "control characters in a path: $(cat -v "$tmp/err")"
if LC_ALL=C grep -q "$(printf '\033')" "$tmp/err"; then fail "an Esc reached the terminal"; fi
{ printf 'PrinterSetup='; head -c 100000000 /dev/zero | tr '\0' A; printf '\nDefaultDays=9\n'; } |
  "$bin/agenset" --set - "$exe" >"$tmp/out" 2>"$tmp/err"
[ $? = 2 ] || fail "100 MB line: not refused"
printf 'Line is too long.\nagenset: PrinterSetup=%s...: %s; nothing was stored\n' \
  "$(printf '%067d' 0 | tr 0 A)" "a setting's line holds at most 4096 bytes" | cmp -s - "$tmp/err" ||
  fail "100 MB line: stderr of $(wc -c <"$tmp/err") bytes: $(head -c 300 "$tmp/err")"
same_as_reference "100 MB line"

# --- Not a regular file: refused at once, not waited on.
mkfifo "$tmp/fifo"
for option in --show "--set DefaultDays=9"; do
  # shellcheck disable=SC2086
  run "FIFO $option" 2 timeout 10 "$bin/agenset" $option "$tmp/fifo"
  grep -qxF "agenset: $tmp/fifo: not a regular file" "$tmp/err" || fail "FIFO $option: $(cat "$tmp/err")"
done

# --- Two runs at once never lose a change: each pair of --set runs on one
# copy ends with both changes stored.
lost=0
i=1
while [ $i -le 40 ]; do
  cp -p "$tmp/reference" "$exe"
  "$bin/agenset" --set DefaultDays=$((i + 1)) "$exe" 2>"$tmp/err1" & one=$!
  "$bin/agenset" --set PageLength=$((i + 1)) "$exe" 2>"$tmp/err2" & two=$!
  wait $one; s1=$?
  wait $two; s2=$?
  shown=$("$bin/agenset" --show "$exe")
  if [ $s1 != 0 ] || [ $s2 != 0 ] || ! echo "$shown" | grep -qx "DefaultDays=$((i + 1))" ||
    ! echo "$shown" | grep -qx "PageLength=$((i + 1))"; then
    lost=$((lost + 1))
    echo "pair $i: status $s1 $s2; $(cat "$tmp/err1" "$tmp/err2")"
  fi
  i=$((i + 1))
done
[ $lost = 0 ] || fail "concurrent --set: $lost of 40 pairs did not store both changes"
# A run waits while another program holds the lock, then stores.
if command -v flock >/dev/null 2>&1; then
  cp -p "$tmp/reference" "$exe"
  rm -f "$tmp/locked"
  flock "$exe" sh -c "touch '$tmp/locked'; sleep 1" & holder=$!
  while [ ! -e "$tmp/locked" ]; do sleep 0.01; done
  run "waiting for the lock" 0 "$bin/agenset" --set DefaultDays=5 "$exe"
  kill -0 $holder 2>/dev/null && fail "waiting for the lock: stored while it was held"
  wait $holder
  "$bin/agenset" --show "$exe" | grep -qx DefaultDays=5 || fail "waiting for the lock: not stored"
  cp -p "$tmp/reference" "$exe"
fi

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
