// Text between the character set of the locale and the organiser's code
// page: what the user types (a /S text, a setting given to agenset) and code
// page text that leaves a program as ordinary lines. A UTF-8 locale uses the
// glyph table of cp437.h; another set is reached from UTF-8 through iconv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace agendo::console {

// The name the C library gives the C and POSIX locales' character set.
inline constexpr std::string_view kPlainBytesCharset = "ANSI_X3.4-1968";

// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG), as nl_langinfo gives it; the process's own locale is left alone.
// A locale that is not installed is the C locale, as for the C library.
std::string LocaleCharset();

// In the C or POSIX locale the bytes are the code page's own and stay as they
// are. Otherwise the text is read in `charset` (UTF-8 as a rule, where a
// byte that begins no character stands for itself; a text that iconv cannot
// read from another character set stays as it is) and each character becomes
// the code page's byte for it; those the code page lacks become '?' and are
// listed.
CodePageText LocaleTextToCodePage(std::string_view text, std::string_view charset, CodePage page);

// The following work in the process's own locale (LC_CTYPE as set).

// Appends the locale's character for the code page 437 byte; false (nothing
// appended) when the locale's set has none.
bool AppendCp437InLocale(std::uint8_t byte, std::string& out);

// The code page 437 bytes of a text in the locale's set. False when the text
// is not valid in that set or holds a character code page 437 lacks; `bad`
// is then that character as given.
bool LocaleToCp437(std::string_view text, std::string& out, std::string& bad);

}  // namespace agendo::console
