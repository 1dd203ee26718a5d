#include "console/locale_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>

#include "console/cp437.h"

namespace agendo::console {
namespace {

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The whole text converted between two sets; false when a character has no
// place in `to` or the input is invalid.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input(in);
  char* src = input.data();
  std::size_t srcLeft = input.size();
  std::string buffer(input.size() * 4 + 16, '\0');
  char* dst = buffer.data();
  std::size_t dstLeft = buffer.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (ok) out.append(buffer.data(), buffer.size() - dstLeft);
  return ok;
}

}  // namespace

bool AppendCp437InLocale(std::uint8_t byte, std::string& out) {
  std::string utf8;
  AppendUtf8(utf8, CellToUnicode(byte));
  if (LocaleIsUtf8()) {
    out += utf8;
    return true;
  }
  return Convert(nl_langinfo(CODESET), "UTF-8", utf8, out);
}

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
      bad = std::string(rest.substr(0, length == 0 ? 1 : static_cast<std::size_t>(length)));
      return false;
    }
    out += static_cast<char>(cell);
    rest.remove_prefix(static_cast<std::size_t>(length));
  }
  return true;
}

}  // namespace agendo::console
