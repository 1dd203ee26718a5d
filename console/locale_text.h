// Text the user typed, in the character set of the locale, as the bytes of a
// code page, so that it compares with the organiser's data.
#pragma once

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

}  // namespace agendo::console
