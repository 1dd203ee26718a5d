#!/bin/sh
# agenset on a real terminal against executables it cannot or must not
# change: read-only (and on a read-only mount), running, missing, of another
# version, cut short inside the block, on a full disk, with a write cut short
# or over the file size limit, and changed by another program while the form
# is open (grown, the block rewritten, rewritten elsewhere, replaced by a new
# file, removed, made unwritable). Each run must end with its message and
# status, leave the terminal in its normal mode, and leave the executable
# either untouched or with exactly the edited byte changed, its size and
# modification time kept.
#
#   agenset_files_test.sh BIN_DIR SOURCE_DIR   exit 0 passed, 1 failed, 77 skipped
BIN="$1"
. "$2/tests/support/tmux_session.sh"
tmux_required

LOADING='Error! - Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly.'
STORING='Error! - Storing AGENDO for defaults. I/O Error or Disk Write Protected.'
INSTALLED='Defaults successfully installed for AGENDO 1.03'
HINT='<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit'
STAMP='2001-02-03 04:05:06.500000000'

# agenset alone in its folder: its own folder is one of the places it
# searches, and there must be no agendo there.
mkdir "$DIR/bin"
cp "$BIN/agenset" "$DIR/bin/agenset"
REF="$DIR/reference"
cp "$BIN/agendo" "$REF"

# place NAME: a folder NAME with a copy of agendo of a known date; prints it.
place() {
  mkdir -p "$DIR/$1"
  cp "$REF" "$DIR/$1/agendo"
  touch -d "$STAMP" "$DIR/$1/agendo"
  echo "$DIR/$1"
}
mtime() { stat -c %y "$1" | cut -d' ' -f1,2; }

# untouched NAME FILE [EXPECTED]: FILE has the bytes of EXPECTED (default the
# reference) and the known date.
untouched() {
  cmp -s "${3:-$REF}" "$2" || fail "$1: the executable was changed"
  [ "$(mtime "$2")" = "$STAMP" ] || fail "$1: modification time $(mtime "$2")"
}
# edited NAME FILE: only Default Days changed, 7 -> 30, date kept.
edited() {
  diff=$(cmp -l "$REF" "$2")
  [ "$(echo "$diff" | awk 'END { print NR " " $2 " " $3 }')" = "1 7 36" ] ||
    fail "$1: unexpected changes: $diff"
  [ "$(mtime "$2")" = "$STAMP" ] || fail "$1: modification time $(mtime "$2")"
}

# start_agenset FOLDER: agenset run from FOLDER, its pid in $DIR/pid.
start_agenset() {
  run "cd '$1'"
  start_program "env PATH=/usr/bin:/bin $DIR/bin/agenset"
}
# ends_with NAME TEXT STATUS: the run ends showing TEXT with STATUS and the
# terminal is back to normal.
ends_with() {
  wait_for "$2" || fail "$1: no \"$2\""
  ended "$1" "$HINT"
  [ "$LAST_STATUS" = "$3" ] || fail "$1: exit status $LAST_STATUS, not $3"
}
# edit_and_save: Default Days 7 -> 30, then F10.
edit_and_save() {
  T send-keys -t t Down DC 3 0
  wait_for "Default Days to Preview    30" || fail "Default Days not edited"
  T send-keys -t t F10
}
form_open() { wait_for "$HINT" || fail "$1: no form"; }
# reason NAME FILE TEXT: the line after the message names the file and why.
reason() { wait_for "agenset: $2: $3" || fail "$1: no reason \"$3\" for $2"; }
[ "$(id -u)" = 0 ] && DENIED="Operation not permitted" || DENIED="Permission denied"
CHANGED="changed by another program since it was loaded; nothing was stored"

# make_unwritable FILE: the read-only mode bits, or for root (whom the bits
# do not stop) the immutable attribute. False when the file system has none.
IMMUTABLE=""
make_unwritable() {
  if [ "$(id -u)" != 0 ]; then chmod a-w "$1"; return; fi
  chattr +i "$1" 2>/dev/null || return 1
  IMMUTABLE="$IMMUTABLE $1"
}
release() { for f in $IMMUTABLE; do chattr -i "$f" 2>/dev/null; done; IMMUTABLE=""; }
trap 'release; tmux_cleanup' EXIT

start_session 80 25

# --- Read-only.
d=$(place readonly)
if make_unwritable "$d/agendo"; then
  start_agenset "$d"
  ends_with "read-only" "$LOADING" 2
  reason "read-only" "$d/agendo" "$DENIED"
  release
  untouched "read-only" "$d/agendo"
else
  echo "read-only: skipped, this file system cannot make a file unwritable"
fi

# --- Another user's file: the reason, then the way to defaults of one's own.
if [ "$(id -u)" = 0 ]; then
  d=$(place other-user)
  chown 65534:65534 "$d/agendo"
  if make_unwritable "$d/agendo"; then
    start_agenset "$d"
    ends_with "another user's" "$LOADING" 2
    reason "another user's" "$d/agendo" "$DENIED"
    wait_for "  agenset --user" || fail "another user's: no hint to agenset --user"
    release
  fi
else
  echo "another user's file: skipped, giving a file away needs root"
fi

# --- Running: agendo shows its report in another window, so its file is
# busy and cannot be opened for writing.
d=$(place running)
echo "appt | 2024-03-04 | 8:00 | 30 | - | One item" | "$BIN/mkappdb" --today 2024-03-04 - "$d/data" >/dev/null
T new-window -d -n report "cd '$d' && ./agendo /C data/APP.DB /B 03/04/24; sleep 60"
deadline=$(( $(now_ms) + 30000 ))
until T capture-pane -p -t report | grep -qF 'One item'; do
  [ "$(now_ms)" -lt "$deadline" ] || { fail "agendo running: no report"; break; }
  sleep 0.02
done
start_agenset "$d"
ends_with "agendo running" "$LOADING" 2
reason "agendo running" "$d/agendo" "Text file busy"
untouched "agendo running" "$d/agendo"
T kill-window -t report

# --- Missing: neither in the current folder nor along PATH.
mkdir "$DIR/empty"
start_agenset "$DIR/empty"
ends_with "missing" "Error! agendo not found in current directory or in current PATH" 2

# --- Another version: the ID pattern "AGENDO 1.03" is absent.
d=$(place other)
sed 's/AGENDO 1\.03/AGENDO 1.02/g' "$REF" > "$DIR/other.ref"
cp "$DIR/other.ref" "$d/agendo"
touch -d "$STAMP" "$d/agendo"
start_agenset "$d"
ends_with "another version" "Error! Version Mismatch with AGENDO 1.03" 2
untouched "another version" "$d/agendo" "$DIR/other.ref"

offset=$(grep -obaP '\x0bAGENDO 1\.03' "$REF" | cut -d: -f1)  # the block's first byte
# Default Days is at 283 in the block.

# --- The pattern is there but the file ends inside the block.
d=$(place short)
head -c $((offset + 100)) "$REF" > "$DIR/short.ref"
cp "$DIR/short.ref" "$d/agendo"
touch -d "$STAMP" "$d/agendo"
start_agenset "$d"
ends_with "block cut short" "$LOADING" 2
reason "block cut short" "$d/agendo" "the file ends inside the settings block"
untouched "block cut short" "$d/agendo" "$DIR/short.ref"

# --- The same version with other defaults: the form shows the file's
# values, not agenset's own; a cancel leaves the file alone.
d=$(place other-defaults)
printf '\011' | dd of="$d/agendo" bs=1 seek=$((offset + 283)) conv=notrunc status=none
touch -d "$STAMP" "$d/agendo"
cp "$d/agendo" "$DIR/other-defaults.ref"
start_agenset "$d"
wait_for 'Default Days to Preview    9 ' || fail "other defaults: the file's Default Days not shown"
T send-keys -t t Escape
ends_with "other defaults, cancelled" "AGENDO Installation Cancelled" 1
untouched "other defaults, cancelled" "$d/agendo" "$DIR/other-defaults.ref"

# --- Changed by another program while the form is open. None of them may
# be overwritten, and the other program's file keeps the date it was given.
LATER='2002-03-04 05:06:07.000000000'
changed_case() {  # NAME COMMAND (run on the file while the form is open)
  d=$(place "changed-$1")
  start_agenset "$d"
  form_open "$1"
  (cd "$d" && eval "$2") || fail "$1: the change failed"
  touch -d "$LATER" "$d/agendo"
  cp "$d/agendo" "$DIR/changed-$1.ref"
  edit_and_save
  ends_with "changed: $1" "$STORING" 2
  reason "changed: $1" "$d/agendo" "$CHANGED"
  cmp -s "$DIR/changed-$1.ref" "$d/agendo" || fail "$1: agenset wrote into the changed file"
  [ "$(mtime "$d/agendo")" = "$LATER" ] || fail "$1: modification time $(mtime "$d/agendo")"
}
changed_case grown 'printf x >> agendo'
# Another installer stored Default Days 9 meanwhile.
changed_case "block rewritten" \
  "printf '\\011' | dd of=agendo bs=1 seek=$((offset + 283)) conv=notrunc status=none"
changed_case replaced 'cp agendo agendo.new && mv agendo.new agendo'
# A new build of the same size with the block where it was.
changed_case "rebuilt in place" "printf x | dd of=agendo bs=1 seek=0 conv=notrunc status=none"

d=$(place removed)
start_agenset "$d"
form_open "removed"
rm "$d/agendo"
edit_and_save
ends_with "removed while the form is open" "$STORING" 2
[ -e "$d/agendo" ] && fail "removed: agenset made a new file"

# --- A write cut short: a file size limit inside the block lets only the
# first 290 bytes (Default Days among them) through. Those are put back.
if command -v prlimit >/dev/null 2>&1; then
  d=$(place cut-short)
  run "cd '$d'"
  start_program "prlimit --fsize=$((offset + 290)) env PATH=/usr/bin:/bin $DIR/bin/agenset"
  form_open "write cut short"
  edit_and_save
  ends_with "write cut short" "$STORING" 2
  untouched "write cut short" "$d/agendo"
  # A limit below the block: the write is refused at once.
  d=$(place over-limit)
  run "cd '$d'"
  start_program "prlimit --fsize=$((offset - 1)) env PATH=/usr/bin:/bin $DIR/bin/agenset"
  form_open "write over the size limit"
  edit_and_save
  ends_with "write over the size limit" "$STORING" 2
  reason "write over the size limit" "$d/agendo" "File too large"
  untouched "write over the size limit" "$d/agendo"
else
  echo "write cut short: skipped, prlimit is missing"
fi

# Made unwritable while the form is open: the write fails on file systems
# that check this on every write (ext4 does, tmpfs does not).
d=$(place unwritable-later)
probe="$d/probe"
printf 'ab' > "$probe"
refuses=$(sh -c "exec 3<>'$probe'; chattr +i '$probe' 2>/dev/null || exit; printf x >&3 2>/dev/null || echo yes" 2>/dev/null)
chattr -i "$probe" 2>/dev/null
if [ "$(id -u)" = 0 ] && [ "$refuses" = yes ]; then
  start_agenset "$d"
  form_open "unwritable later"
  make_unwritable "$d/agendo"
  edit_and_save
  ends_with "made unwritable while the form is open" "$STORING" 2
  release
  untouched "made unwritable while the form is open" "$d/agendo"
else
  echo "made unwritable while the form is open: skipped, needs root and a file system that checks each write"
fi

# --- A full disk and a read-only mount: a small tmpfs in a mount namespace
# of the pane's shell (root only). The in-place store needs no new blocks, so
# on the full disk it succeeds.
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  start_session 80 25 "unshare -m --propagation private"
  size=$(( ($(stat -c %s "$REF") / 1024) + 512 ))
  mkdir "$DIR/full" "$DIR/ro"
  run "mount -t tmpfs -o size=${size}k tmpfs $DIR/full && cp $REF $DIR/full/agendo &&" \
    "touch -d '$STAMP' $DIR/full/agendo && { dd if=/dev/zero of=$DIR/full/filler bs=4k 2>/dev/null;" \
    "df -k --output=avail $DIR/full | tail -1 > $DIR/full.part && mv $DIR/full.part $DIR/full.avail; }"
  wait_file "$DIR/full.avail" || fail "full disk: no tmpfs"
  if [ "$(tr -d ' ' < "$DIR/full.avail")" = 0 ]; then
    start_agenset "$DIR/full"
    form_open "full disk"
    edit_and_save
    ends_with "full disk" "$INSTALLED" 0
    run "cp -p $DIR/full/agendo $DIR/full.copy; touch $DIR/full.copied"
    wait_file "$DIR/full.copied" && edited "full disk" "$DIR/full.copy"
  else
    fail "full disk: $(cat "$DIR/full.avail") KiB left"
  fi
  run "mount -t tmpfs tmpfs $DIR/ro && cp $REF $DIR/ro/agendo && touch -d '$STAMP' $DIR/ro/agendo &&" \
    "mount -o remount,ro $DIR/ro && touch $DIR/ro.ready"
  if wait_file "$DIR/ro.ready"; then
    start_agenset "$DIR/ro"
    ends_with "read-only mount" "$LOADING" 2
    reason "read-only mount" "$DIR/ro/agendo" "Read-only file system"
    run "cp -p $DIR/ro/agendo $DIR/ro.copy; touch $DIR/ro.copied"
    wait_file "$DIR/ro.copied" && untouched "read-only mount" "$DIR/ro.copy"
  else
    fail "read-only mount: not mounted"
  fi
else
  echo "full disk and read-only mount: skipped, they need root and unshare -m"
fi

finish "agenset with unusable executables passed"
