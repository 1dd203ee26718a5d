// The user's text in the locale's character set as code page bytes.
#include "console/locale_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace agendo::console {
namespace {

// Each case gives a text, its character set and a code page, then the bytes and the lacking
// characters expected from them. In the first, C3 B6 is one UTF-8 character and becomes the single
// byte 94.
TEST(LocaleText, ToCodePageBytes) {
  struct Case {
    std::string text;
    std::string charset;
    CodePage page;
    std::string bytes;
    std::vector<char32_t> lacking;
  } cases[] = {
      {"J\xC3\xB6rgensen", "UTF-8", CodePage::k437, "J\x94rgensen", {}},
      {"K\xC3\x96LN", "UTF-8", CodePage::k437, "K\x99LN", {}},
      {"\xC3\xB8l", "UTF-8", CodePage::k437, "?l", {U'\u00F8'}},  // 437 has no ø ...
      {"\xC3\xB8l", "UTF-8", CodePage::k850, "\x9Bl", {}},        // ... 850 has
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\x81",
       "UTF-8",
       CodePage::k437,
       "?\xA2\x64? ?",
       {U'\u0141', U'\u017A'}},                             // each lacking one once
      {"caf\x82", "UTF-8", CodePage::k437, "caf\x82", {}},  // no UTF-8: a code page byte
      {"J\xC3\xB6rgensen", std::string(kPlainBytesCharset), CodePage::k437, "J\xC3\xB6rgensen", {}},
      {"J\xF6rgensen", "ISO-8859-1", CodePage::k437, "J\x94rgensen", {}},
      {"J\xF6rgensen", "NO-SUCH-CHARSET", CodePage::k437, "J\xF6rgensen", {}},
  };
  for (const Case& c : cases) {
    // Puts the case's character set and text into a failure message, since the same checks serve
    // the whole table.
    SCOPED_TRACE(c.charset + " '" + c.text + "'");
    CodePageText t = LocaleTextToCodePage(c.text, c.charset, c.page);
    EXPECT_EQ(t.bytes, c.bytes);
    EXPECT_EQ(t.lacking, c.lacking);
  }
}

TEST(LocaleText, CharsetFollowsTheEnvironmentNotTheProcessLocale) {
  // LC_ALL is the variable to change because it overrides LC_CTYPE and LANG.
  const char* saved = std::getenv("LC_ALL");
  // The value is copied before the first setenv, which may invalidate the pointer from getenv;
  // afterwards the pointer is only tested for null.
  const std::string savedValue = saved ? saved : "";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  // Needs the C.UTF-8 locale on the machine; a locale that is not installed counts as the C
  // locale.
  EXPECT_EQ(LocaleCharset(), "UTF-8");
  ::setenv("LC_ALL", "POSIX", 1);
  EXPECT_EQ(LocaleCharset(), kPlainBytesCharset);
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // not installed: the C locale
  EXPECT_EQ(LocaleCharset(), kPlainBytesCharset);
  // A variable that was unset is removed again, not left behind as an empty one.
  if (saved)
    ::setenv("LC_ALL", savedValue.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace agendo::console
