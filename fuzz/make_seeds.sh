#!/bin/sh
# Seeds made at fuzz time (never committed): for each target, inputs built
# from the fixtures of tools/mkappdb and from the real sample tables at
# ../shared/paradox-samples (or $PARADOX_SAMPLES), when they exist.
#
#   fuzz/make_seeds.sh BUILD OUTDIR TARGET...
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=$2
shift 2
samples=${PARADOX_SAMPLES:-$root/../shared/paradox-samples}
[ -d "$samples" ] || samples=/work/shared/paradox-samples
for t in "$@"; do
  mkdir -p "$out/$t"
  case $t in
    *) ;;
  esac
done
