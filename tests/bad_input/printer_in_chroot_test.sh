#!/bin/sh
# The printer test that hides libcups, run in a chroot (a folder that is no
# mount point is its /): it skips with its reason instead of failing.
#   printer_in_chroot_test.sh PRINTER_TEST   exit 0 passed, 1 failed, 77 skipped
set -u
test_program=$(readlink -f "$1")
[ "$(id -u)" = 0 ] || { echo "SKIP: a chroot needs root"; exit 77; }
command -v unshare >/dev/null || { echo "SKIP: unshare is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The chroot's folders are the machine's own, bound into it in a mount
# namespace of this script's own; its / stays a plain folder.
unshare -m sh -c '
  set -e
  root=$1 program=$2
  mount --make-rprivate /
  mkdir "$root/root"
  for d in /*; do
    case "$d" in /lost+found) continue ;; esac
    if [ -L "$d" ]; then cp -P "$d" "$root/root$d"
    elif [ -d "$d" ]; then mkdir "$root/root$d" && mount --rbind "$d" "$root/root$d"
    fi
  done
  exec chroot "$root/root" "$program" --gtest_filter=PrinterTest.WithoutLibcups
' chroot-test "$tmp" "$test_program" >"$tmp/out" 2>&1
status=$?
if [ "$status" != 0 ]; then
  echo "FAIL: status $status in the chroot:"; cat "$tmp/out"; exit 1
fi
if ! grep -q "\[  SKIPPED \] PrinterTest.WithoutLibcups" "$tmp/out" ||
   ! grep -q "/ cannot be made private" "$tmp/out"; then
  echo "FAIL: no skip with its reason in the chroot:"; cat "$tmp/out"; exit 1
fi
echo "passed"
