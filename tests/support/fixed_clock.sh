# at_clock CLOCK COMMAND...: runs COMMAND with the clock set to CLOCK ("YYYY-MM-DD HH:MM[:SS]",
# local time) and going on from there, through libfaketime preloaded as an offset from the real
# clock. The faketime wrapper is not used: it keeps a semaphore named by its process id in
# /dev/shm, which a wrapper ended by SIGKILL leaves behind, and a later wrapper of the same
# process id then cannot start. Under AddressSanitizer the preloaded library comes before its
# runtime, which the runtime accepts only when told not to check the order.
at_clock() {
  at_clock_offset=$(( $(date -d "$1" +%s) - $(date +%s) ))
  shift
  [ "$at_clock_offset" -ge 0 ] && at_clock_offset=+$at_clock_offset
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    FAKETIME=$at_clock_offset LD_PRELOAD="/usr/\$LIB/faketime/libfaketime.so.1${LD_PRELOAD:+:$LD_PRELOAD}" \
    "$@"
}
