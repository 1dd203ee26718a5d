// Terminal input bytes to BIOS key codes, as a pure function so that the
// decoding is tested without a terminal.
//
// Understood: single bytes and UTF-8 characters (in the screen's code page;
// Enter is CR, Backspace DEL or BS), Esc followed by a character (Alt with
// that key: Esc p is Alt-P 0x1900), a byte with the eighth bit set that is
// no UTF-8 (Meta with the key of its lower seven bits), and the CSI and SS3
// sequences of xterm-like terminals and the Linux console for the cursor,
// editing and function keys, with xterm's modifier parameter (Shift, Alt,
// Ctrl give the BIOS codes of those combinations) and rxvt's '^' and '$'.
// Sequences for keys the BIOS cannot tell (mouse, focus, paste markers) and
// characters the code page lacks are skipped.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"

namespace agendo::console {

struct DecodedKey {
  enum Status {
    kKey,       // key holds a key, length bytes were used
    kSkip,      // length bytes make up something that is not a key
    kNeedMore,  // the bytes may begin a longer sequence: wait for more
    kEmpty,     // no bytes
  };
  Status status = kEmpty;
  KeyCode key = 0;
  std::size_t length = 0;
};

// Decodes the first key in bytes. moreMayFollow: more bytes may still
// arrive, so an unfinished sequence gives kNeedMore; once the short wait for
// them is over, call again with false and a lone Esc is the Esc key.
DecodedKey DecodeKey(std::string_view bytes, bool moreMayFollow, CodePage page = CodePage::k437);

}  // namespace agendo::console
