#!/bin/sh
# make demo and make install PREFIX=~/.local in a fresh copy of the source
# tree, as a user without root (user nobody when run as root, through
# setpriv; otherwise the user running it).
#   fresh_build_test.sh SOURCE_DIR
# The build packages are enough: the build folder holds the programs, the
# module and mkappdb and no test program. With a build package missing,
# scripts/bootstrap names it with the apt-get line and stops.
set -u
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
unset MAKEFLAGS MFLAGS MAKELEVEL

mkdir "$tmp/src" "$tmp/home"
(cd "$src" && tar --exclude='./build*' --exclude=./.git --exclude='*.swp' -cf - .) |
  tar -xf - -C "$tmp/src" || { echo "FAIL: copying the source tree" >&2; exit 1; }
as_user=
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null 2>&1 || { echo "SKIP: setpriv is not installed"; exit 77; }
  chown -R 65534:65534 "$tmp/src" "$tmp/home"
  chmod 755 "$tmp"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
user_run() {  # COMMAND...: in the copy, as the user, with a home of its own
  (cd "$tmp/src" && env -i HOME="$tmp/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    AGENDO_SETTINGS= $as_user "$@")
}

# --- make demo: the programs only, and the week.
end_marker="***** End of Selected Appointment Data *****"
if user_run make demo JOBS=4 >"$tmp/demo.log" 2>&1; then
  grep -qF -- "$end_marker" "$tmp/demo.log" || fail "make demo showed no report"
else
  tail -20 "$tmp/demo.log" >&2
  fail "make demo"
fi
built=$tmp/src/build
for f in agendo agenset agendo-ical.so mkappdb; do
  [ -f "$built/bin/$f" ] || fail "make demo built no bin/$f"
done
tests=$(cd "$built" && find . -type f -perm -u+x \( -name '*test*' -o -name '*_replay' \
  -o -name console_probe -o -name agendo_bench \) | head -5)
[ -z "$tests" ] || fail "make demo built test programs: $tests"
grep -qx 'AGENDO_TESTS:BOOL=OFF' "$built/CMakeCache.txt" || fail "make demo configured the tests"

# --- make install into ~/.local, then the installed agendo with its module.
if user_run make install PREFIX="$tmp/home/.local" JOBS=4 >"$tmp/install.log" 2>&1; then
  local_bin=$tmp/home/.local/bin
  user_run "$local_bin/agendo" /C build/demo/APP.DB --ics - >"$tmp/week.ics" 2>"$tmp/ics.err" ||
    fail "~/.local/bin/agendo --ics -: $(cat "$tmp/ics.err")"
  grep -q '^BEGIN:VEVENT' "$tmp/week.ics" || fail "~/.local/bin/agendo --ics - wrote no event"
  [ -f "$tmp/home/.local/share/man/man1/agendo.1" ] || fail "no ~/.local/share/man/man1/agendo.1"
else
  tail -20 "$tmp/install.log" >&2
  fail "make install PREFIX=~/.local"
fi

# --- A build package missing (dpkg-query reports it so): named, with the
# line to run.
mkdir "$tmp/fake"
cat >"$tmp/fake/dpkg-query" <<'EOF'
#!/bin/sh
for last; do :; done
[ "$last" = pxlib-dev ] && exit 1
exec /usr/bin/dpkg-query "$@"
EOF
chmod 755 "$tmp/fake/dpkg-query"
(cd "$tmp/src" && env -i PATH="$tmp/fake:/usr/bin:/bin" $as_user sh scripts/bootstrap build) \
  >"$tmp/boot.out" 2>"$tmp/boot.err"
status=$?
[ "$status" = 1 ] || fail "bootstrap build with pxlib-dev missing: status $status"
grep -qx 'run as root:  apt-get install pxlib-dev' "$tmp/boot.err" ||
  fail "bootstrap build with pxlib-dev missing said: $(cat "$tmp/boot.err")"
(cd "$tmp/src" && env -i PATH="$tmp/fake:/usr/bin:/bin" $as_user sh scripts/bootstrap test) \
  >"$tmp/boot.out" 2>&1 || fail "bootstrap test needs pxlib-dev: $(cat "$tmp/boot.out")"

[ "$failed" = 0 ] && echo "fresh build test passed"
exit "$failed"
