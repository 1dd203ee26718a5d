#!/bin/sh
# make install and make uninstall into staging folders, and the manual pages.
#   install_test.sh SOURCE_DIR BUILD_DIR
# make install configures its build with PREFIX (the module folder compiled
# into agendo), so it runs on a build folder of its own, BUILD_DIR/install,
# which it configures itself without the tests: the suite's programs are
# never rebuilt under the tests that run them.
# The installed agendo must be the built file byte for byte, so that its
# settings block (the 12-byte ID: byte 11, then "AGENDO 1.03") is there
# exactly once for agenset to find. The pages must format without a warning
# and name every option of the usage screen and every field of the form.
set -u
src=$1
build=$2
ibuild=$build/install
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Run from ctest, possibly under make: the inner make must not take over the
# outer one's job server.
unset MAKEFLAGS MFLAGS MAKELEVEL
# No settings file of the machine's users changes what the programs show.
export AGENDO_SETTINGS=

install_into() {  # DESTDIR [make variables...]
  dest=$1
  shift
  if ! make -C "$src" install BUILD="$ibuild" JOBS=4 DESTDIR="$dest" "$@" >"$tmp/make.log" 2>&1; then
    cat "$tmp/make.log" >&2
    fail "make install DESTDIR=$dest $*"
    return 1
  fi
}

mode_is() {  # FILE MODE
  [ -f "$1" ] || { fail "missing: $1"; return; }
  actual=$(stat -c %a "$1")
  [ "$actual" = "$2" ] || fail "$1 has mode $actual, not $2"
}

id_count() {  # FILE: occurrences of the settings block's ID pattern
  LC_ALL=C grep -obaP '\x0bAGENDO 1\.03' "$1" | wc -l
}

# --- The default PREFIX, below a DESTDIR with a blank in it. A new build
# folder gets the programs, the module and mkappdb, and no test program.
stage="$tmp/stage one"
if install_into "$stage"; then
  for p in agendo agenset; do mode_is "$stage/usr/local/bin/$p" 755; done
  mode_is "$stage/usr/local/lib/agendo/agendo-ical.so" 644
  for m in agendo.1 agenset.1; do mode_is "$stage/usr/local/share/man/man1/$m" 644; done
fi
grep -qx 'AGENDO_TESTS:BOOL=OFF' "$ibuild/CMakeCache.txt" ||
  fail "make install configured its new build folder with the tests"
built=$(cd "$ibuild" && find . -type f -perm -u+x -name '*test*' | head -3)
[ -z "$built" ] || fail "make install built test programs: $built"

# --- Folders with blanks, quotes, backticks and $(...): taken as written,
# nothing in them run, and agendo finds its module.
printf 'appt | 2025-01-06 | 9:00 | 60 | - | Dentist\n' >"$tmp/table.txt"
"$build/bin/mkappdb" "$tmp/table.txt" "$tmp" >/dev/null || fail "mkappdb"
for case in "blanks|$tmp/odd stage|/opt/my agendo" \
            "quote and comma|$tmp/it's, here|/opt/o'neil" \
            "commands|$tmp/\`touch $tmp/ran1\`|/p \$(touch $tmp/ran2) \$(shell touch $tmp/ran3)"; do
  name=${case%%|*}
  rest=${case#*|}
  dest=${rest%%|*}
  prefix=${rest#*|}
  install_into "$dest" PREFIX="$prefix" || continue
  for f in bin/agendo bin/agenset lib/agendo/agendo-ical.so share/man/man1/agendo.1; do
    [ -f "$dest$prefix/$f" ] || fail "$name: no $dest$prefix/$f"
  done
  "$dest$prefix/bin/agendo" /C "$tmp/APP.DB" /B 01/06/25 --ics - 2>"$tmp/ics.err" |
    grep -q "SUMMARY:Dentist" || fail "$name: installed agendo --ics -: $(cat "$tmp/ics.err")"
  if make -C "$src" uninstall DESTDIR="$dest" PREFIX="$prefix" >"$tmp/make.log" 2>&1; then
    left=$(find "$dest" -type f)
    [ -z "$left" ] || fail "$name: make uninstall left $left"
  else
    fail "$name: make uninstall: $(cat "$tmp/make.log")"
  fi
done
for ran in ran1 ran2 ran3; do
  [ ! -e "$tmp/$ran" ] || fail "make install ran a command written in a folder name ($ran)"
done

# --- Another PREFIX; the installed files are the built ones.
stage="$tmp/stage"
prefix=/opt/agendo
install_into "$stage" PREFIX=$prefix || exit 1
bin="$stage$prefix/bin"
mandir="$stage$prefix/share/man"
for p in agendo agenset; do
  mode_is "$bin/$p" 755
  cmp -s "$ibuild/bin/$p" "$bin/$p" || fail "installed $p differs from the built one"
done
for m in agendo.1 agenset.1; do
  mode_is "$mandir/man1/$m" 644
  cmp -s "$src/man/$m" "$mandir/man1/$m" || fail "installed $m differs from man/$m"
done
module="$stage$prefix/lib/agendo/agendo-ical.so"
mode_is "$module" 644
cmp -s "$ibuild/bin/agendo-ical.so" "$module" || fail "installed agendo-ical.so differs from the built one"

n=$(id_count "$bin/agendo")
[ "$n" = 1 ] || fail "installed agendo holds the settings ID $n times, not once"

version=$("$bin/agendo" --version 2>/dev/null)
status=$?
[ "$status" = 0 ] || fail "installed agendo --version: exit status $status"
[ "$version" = "AGENDO 1.03" ] || fail "installed agendo --version printed '$version'"

# The installed agendo finds its iCalendar module under ../lib/agendo.
"$bin/agendo" /C "$tmp/APP.DB" /B 01/06/25 --ics "$tmp/a.ics" >/dev/null 2>"$tmp/ics.err" ||
  fail "installed agendo --ics: $(cat "$tmp/ics.err")"
grep -q "SUMMARY:Dentist" "$tmp/a.ics" 2>/dev/null || fail "installed agendo --ics wrote no event"

# --- Another BINDIR: the module goes to ../lib/agendo from it, where agendo
# looks for it.
apart="$tmp/apart"
if install_into "$apart" PREFIX=/usr BINDIR=/opt/tools/bin; then
  mode_is "$apart/opt/tools/lib/agendo/agendo-ical.so" 644
  "$apart/opt/tools/bin/agendo" /C "$tmp/APP.DB" /B 01/06/25 --ics "$tmp/g.ics" >/dev/null \
    2>"$tmp/ics.err" || fail "agendo in BINDIR=/opt/tools/bin --ics: $(cat "$tmp/ics.err")"
fi

# --- The pages: no formatting warnings, found by man where installed.
for m in agendo agenset; do
  page="$mandir/man1/$m.1"
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warnings for $m.1: $warnings"
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $m.1: $warnings"
  where=$(man -M "$mandir" -w "$m" 2>/dev/null)
  [ "$where" = "$page" ] || fail "man -M finds $m at '$where', not $page"
done

# No paragraph of a page says the same ten words twice: what an edit or a
# merge leaves behind when a sentence is half replaced.
for m in agendo agenset; do
  repeated=$(MANWIDTH=200 man -l "$mandir/man1/$m.1" 2>/dev/null | col -bx | perl -CSD -e '
    local $/ = "";
    while (my $p = <STDIN>) {
      $p =~ s/\x{2010}\n\s*//g;  # words hyphenated at a line end, whole again
      my @w = split " ", $p;
      my %seen;
      for my $i (0 .. $#w - 9) {
        my $run = join " ", @w[$i .. $i + 9];
        print "$run\n" if $seen{$run}++ == 1;
      }
    }')
  [ -z "$repeated" ] || fail "$m(1) says twice in one paragraph: $repeated"
done

# Every option line of the usage screen ("   /B MM/DD/YY ...") is an entry
# of agendo(1), as are --help, --version and --quiet.
text=$(MANWIDTH=200 man -l "$mandir/man1/agendo.1" 2>/dev/null | col -bx | tr -s " ")
"$bin/agendo" /H >"$tmp/usage" 2>/dev/null || fail "agendo /H: exit status $?"
options=$(sed -n 's|^   \(/.\) .*|\1|p' "$tmp/usage")
[ -n "$options" ] || fail "no option lines in the usage screen"
for o in $options --help --version --quiet; do
  printf '%s\n' "$text" | grep -qE "^ +([^ ]+, )*$(printf '%s' "$o" | sed 's/[?]/\\?/')( |,|$)" ||
    fail "agendo(1) has no entry for $o"
done

# Every field prompt of the agenset form, and the name of its setting,
# appears in agenset(1).
form="$src/installer/form_fields.cc"
prompts=$(sed -n 's/^ *{"[A-Za-z]*", "\([^"]*\)".*/\1/p' "$form" | sed 's/ *$//; s/XXXXXX/BEFORE\/AFTER/' | grep -v '^/$')
names=$(sed -n 's/^ *{"\([A-Za-z]*\)", ".*/\1/p' "$form")
[ "$(printf '%s\n' "$names" | wc -l)" = 28 ] || fail "not 28 setting names read from $form"
prompts=$(printf '%s\n%s\n' "$prompts" "$names")
[ "$(printf '%s\n' "$prompts" | wc -l)" -ge 20 ] || fail "too few prompts read from $form"
atext=$(MANWIDTH=200 man -l "$mandir/man1/agenset.1" 2>/dev/null | col -bx | tr -s " ")
printf '%s\n' "$prompts" | while IFS= read -r p; do
  printf '%s\n' "$atext" | grep -qF -- "$p" || { echo "FAIL: agenset(1) lacks the field '$p'" >&2; exit 1; }
done || failed=1

# --- Installing again over the same version keeps the settings set with
# agenset; over another version the new agendo has the shipped ones.
"$bin/agenset" --set DefaultDays=30 "$bin/agendo" || fail "agenset --set on the installed agendo"
if install_into "$stage" PREFIX=$prefix; then
  grep -qx "The settings of the installed agendo are carried over to the new one." "$tmp/make.log" ||
    fail "make install over the same version does not say it keeps the settings: $(cat "$tmp/make.log")"
  "$bin/agenset" --show "$bin/agendo" | grep -qx DefaultDays=30 || fail "the settings were not carried over"
  changed=$(cmp -l "$ibuild/bin/agendo" "$bin/agendo" | wc -l)
  [ "$changed" = 1 ] || fail "installed again: $changed bytes differ from the built agendo, not 1"
fi
# Both pages say so.
for m in agendo agenset; do
  MANWIDTH=200 man -l "$mandir/man1/$m.1" 2>/dev/null | col -bx | tr -s " \n" "  " |
    grep -qF "make install over an installed agendo of the same version carries its settings over to the new one" ||
    fail "$m(1) does not say that make install carries the settings over"
done
perl -0777 -pi -e 's/\x0bAGENDO 1\.03/\x0bAGENDO 1.02/' "$bin/agendo"
if install_into "$stage" PREFIX=$prefix; then
  grep -qx "The installed agendo is another version: the new one has the shipped defaults." \
    "$tmp/make.log" || fail "make install over another version says: $(cat "$tmp/make.log")"
  cmp -s "$ibuild/bin/agendo" "$bin/agendo" || fail "over another version: not the built agendo"
fi
[ ! -e "$bin/agendo.new" ] || fail "make install left agendo.new"

# --- make uninstall takes away what make install put there, and only that.
touch "$bin/other"
if make -C "$src" uninstall DESTDIR="$stage" PREFIX=$prefix >"$tmp/make.log" 2>&1; then
  for f in "$bin/agendo" "$bin/agenset" "$mandir/man1/agendo.1" "$mandir/man1/agenset.1" \
           "$module" "$stage$prefix/lib/agendo"; do
    [ ! -e "$f" ] || fail "make uninstall left $f"
  done
  [ -e "$bin/other" ] || fail "make uninstall removed a file it did not install"
else
  cat "$tmp/make.log" >&2
  fail "make uninstall"
fi

[ "$failed" = 0 ] && echo "install test passed"
exit "$failed"
