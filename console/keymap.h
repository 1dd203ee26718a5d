// BIOS key codes of a US keyboard: the character in the low byte, the scan
// code of its key in the high byte.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace agendo::console {

// The key that types a character: letters, digits, blank and punctuation
// with their key's scan code (shifted or not), control characters as Ctrl
// with their letter (Enter 0x1C0D, Tab 0x0F09, Backspace 0x0E08, Esc 0x011B).
// Code page characters 0x80-0xFF come with scan code 0, as when typed on
// the numeric pad.
KeyCode KeyForChar(std::uint8_t ch);

// Alt with the key of an ASCII character: the scan code and character 0
// (Alt-P 0x1900; Alt-1..Alt-0 0x7800..0x8100). 0 when there is none.
KeyCode AltKeyFor(std::uint8_t ch);

// The scan code of the key that types an ASCII character, 0 when none.
std::uint8_t ScanCodeOf(std::uint8_t ch);

}  // namespace agendo::console
