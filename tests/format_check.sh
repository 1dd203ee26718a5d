#!/bin/sh
# The C++ sources follow .clang-format: clang-format --dry-run -Werror over
# every tracked .h and .cc file. Exit 77 (skipped) without clang-format or
# outside a git checkout.
#
#   sh tests/format_check.sh [SOURCE_DIR]
#
# To format the tree: git ls-files '*.h' '*.cc' | xargs clang-format -i
set -u
command -v clang-format >/dev/null 2>&1 || { echo "format: clang-format missing"; exit 77; }
SRC=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$SRC" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "format: not a git checkout"; exit 77; }
files=$(git ls-files '*.h' '*.cc')
[ -n "$files" ] || exit 0
echo "$files" | xargs clang-format --dry-run -Werror || exit 1
