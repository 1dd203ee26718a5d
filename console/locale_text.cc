/*
 * Converts text between the locale's character set and the screen's code page, with UTF-8 as the
 * step between. LocaleCharset asks the environment's locale, whereas AppendCp437InLocale and
 * LocaleToCp437 follow the locale now set in the program, so the two can differ.
 */
#include "console/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace agendo::console {
namespace {

bool IsUtf8(std::string_view charset) { return charset == "UTF-8" || charset == "utf8"; }

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The whole text converted between two sets, appended to out; false (out
// unchanged) when iconv does not know a set, a character has no place in
// `to` or the input is invalid.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv takes a non-const pointer, hence the copy.
  std::string input(in);
  char* src = input.data();
  std::size_t srcLeft = input.size();
  std::string buffer(input.size() * 4 + 16, '\0');
  char* dst = buffer.data();
  std::size_t dstLeft = buffer.size();
  // The second call, without input, writes the closing shift sequence that stateful sets need.
  // Output that outgrows the buffer also counts as failure.
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (ok) out.append(buffer.data(), buffer.size() - dstLeft);
  return ok;
}

}  // namespace

std::string LocaleCharset() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::string(kPlainBytesCharset);
  // Copied before freelocale, which may free the string that nl_langinfo_l returned.
  std::string charset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return charset;
}

CodePageText LocaleTextToCodePage(std::string_view text, std::string_view charset, CodePage page) {
  if (charset.empty() || charset == kPlainBytesCharset) return {std::string(text), {}};
  if (IsUtf8(charset)) return Utf8ToCodePage(text, page);
  std::string utf8;
  // The view may lack a closing NUL, so iconv_open gets a string. If conversion fails, the text
  // goes through unchanged.
  if (!Convert("UTF-8", std::string(charset).c_str(), text, utf8)) return {std::string(text), {}};
  return Utf8ToCodePage(utf8, page);
}

bool AppendCp437InLocale(std::uint8_t byte, std::string& out) {
  std::string utf8;
  AppendUtf8(utf8, CellToUnicode(byte));
  if (LocaleIsUtf8()) {
    out += utf8;
    return true;
  }
  return Convert(nl_langinfo(CODESET), "UTF-8", utf8, out);
}

// On failure out keeps the characters converted so far. bad is the whole text if the locale
// conversion failed, otherwise the one offending character in UTF-8.
bool LocaleToCp437(std::string_view text, std::string& out, std::string& bad) {
  std::string utf8;
  if (LocaleIsUtf8()) {
    utf8 = text;
  } else if (!Convert("UTF-8", nl_langinfo(CODESET), text, utf8)) {
    bad = text;
    return false;
  }
  std::string_view rest = utf8;
  while (!rest.empty()) {
    char32_t c = 0;
    const int length = DecodeUtf8(rest, c);
    const int cell = length == 0 ? -1 : UnicodeToCell(c);
    if (cell < 0) {
      // An invalid sequence has length 0; taking one byte keeps bad from being empty.
      bad = std::string(rest.substr(0, length == 0 ? 1 : static_cast<std::size_t>(length)));
      return false;
    }
    out += static_cast<char>(cell);
    rest.remove_prefix(static_cast<std::size_t>(length));
  }
  return true;
}

}  // namespace agendo::console
