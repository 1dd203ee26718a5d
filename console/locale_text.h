// Code page 437 text in the character set of the locale (LC_CTYPE), for
// texts that leave a program as ordinary lines and come back typed by the
// user. A UTF-8 locale uses the glyph table of cp437.h; another set is
// reached from UTF-8 through iconv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace agendo::console {

// Appends the locale's character for the code page 437 byte; false (nothing
// appended) when the locale's set has none.
bool AppendCp437InLocale(std::uint8_t byte, std::string& out);

// The code page 437 bytes of a text in the locale's set. False when the text
// is not valid in that set or holds a character code page 437 lacks; `bad`
// is then that character as given.
bool LocaleToCp437(std::string_view text, std::string& out, std::string& bad);

}  // namespace agendo::console
