#!/bin/sh
# make deb, then the package installed with dpkg into a scratch root and
# purged from it again.                                  (exit 77: skipped)
#   package_test.sh SOURCE_DIR BUILD_DIR
# The package is built in BUILD_DIR/package (make deb's copy of the tree in
# BUILD_DIR/package/deb). Installed, both programs run from the scratch
# root's /usr/bin, agendo finds its module in /usr/lib/agendo there, and man
# finds the pages; purged, nothing of it is left.
set -u
src=$1
build=$2
[ "$(id -u)" = 0 ] || { echo "SKIP: dpkg -i needs root"; exit 77; }
for tool in dpkg dpkg-deb dpkg-buildpackage dpkg-parsechangelog dh lintian fakeroot man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
unset MAKEFLAGS MFLAGS MAKELEVEL

pbuild=$build/package
if ! make -C "$src" deb BUILD="$pbuild" JOBS=4 >"$tmp/make.log" 2>&1; then
  cat "$tmp/make.log" >&2
  echo "FAIL: make deb" >&2
  exit 1
fi
tags=$(grep -E '^[EW]: ' "$tmp/make.log")
[ -z "$tags" ] || fail "lintian: $tags"
grep -q '^Test project' "$tmp/make.log" && fail "the package build ran ctest"

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
deb=$pbuild/deb/agendo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

# --- The scratch root: an empty dpkg database of its own.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
# The libraries it depends on are the machine's, not the scratch root's.
dpkg --root="$root" --force-depends -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(cat "$tmp/dpkg.log")"

bin=$root/usr/bin
for f in usr/bin/agendo usr/bin/agenset usr/lib/agendo/agendo-ical.so \
         usr/share/man/man1/agendo.1.gz usr/share/man/man1/agenset.1.gz \
         usr/share/doc/agendo/README.md.gz usr/share/doc/agendo/copyright; do
  [ -f "$root/$f" ] || fail "the package installed no /$f"
done

"$bin/agendo" /H >"$tmp/usage" 2>&1 || fail "agendo /H: exit status $?"
grep -q '^Usage: AGENDO' "$tmp/usage" || fail "agendo /H showed no usage: $(cat "$tmp/usage")"

# The demo's week, and the same week as iCalendar through the module.
"$build/bin/mkappdb" --today 2025-01-06 "$src/tools/demo/demo.txt" "$tmp/demo" >/dev/null ||
  fail "mkappdb"
export AGENDO_SETTINGS=
"$bin/agendo" /C "$tmp/demo/APP.DB" /B 01/06/25 /N /L /T "$tmp/demo/TASKS.RTM" \
  >"$tmp/week" 2>"$tmp/week.err" || fail "the demo's week: $(cat "$tmp/week.err")"
grep -qF "***** End of Selected Appointment Data *****" "$tmp/week" ||
  fail "the demo's week has no end line"
"$bin/agendo" /C "$tmp/demo/APP.DB" /B 01/06/25 --ics - >"$tmp/week.ics" 2>"$tmp/ics.err" ||
  fail "agendo --ics -: $(cat "$tmp/ics.err")"
grep -q '^BEGIN:VEVENT' "$tmp/week.ics" || fail "agendo --ics - wrote no event"

# Stripped by the package build, agendo still carries its settings block.
"$bin/agenset" --show "$bin/agendo" | grep -q '^CalendarPath=' ||
  fail "agenset --show on the packaged agendo"

where=$(man -M "$root/usr/share/man" -w agendo 2>&1)
[ "$where" = "$root/usr/share/man/man1/agendo.1.gz" ] || fail "man -w agendo: $where"

# --- Purged: no file of the package left, and dpkg knows it no more.
dpkg --root="$root" --purge agendo >"$tmp/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$tmp/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -v '^\.$')
[ -z "$left" ] || fail "dpkg --purge left: $left"
left=$(ls "$root/var/lib/dpkg/info" | grep '^agendo')
[ -z "$left" ] || fail "dpkg --purge left in the database: $left"
dpkg --root="$root" -s agendo >/dev/null 2>&1 && fail "dpkg still lists agendo after --purge"

[ "$failed" = 0 ] && echo "package test passed"
exit "$failed"
