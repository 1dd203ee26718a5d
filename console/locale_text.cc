#include "console/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>

namespace agendo::console {
namespace {

bool IsUtf8(std::string_view charset) { return charset == "UTF-8" || charset == "utf8"; }

// The text in UTF-8, or nothing when iconv does not know the character set
// or the text is not written in it.
bool ToUtf8(std::string_view text, std::string_view charset, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", std::string(charset).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(text);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  std::string buffer(in.size() * 4 + 4, '\0');
  char* outPtr = buffer.data();
  std::size_t outLeft = buffer.size();
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return false;
  out.assign(buffer.data(), buffer.size() - outLeft);
  return true;
}

}  // namespace

std::string LocaleCharset() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::string(kPlainBytesCharset);
  std::string charset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return charset;
}

CodePageText LocaleTextToCodePage(std::string_view text, std::string_view charset,
                                  CodePage page) {
  if (charset.empty() || charset == kPlainBytesCharset) return {std::string(text), {}};
  if (IsUtf8(charset)) return Utf8ToCodePage(text, page);
  std::string utf8;
  if (!ToUtf8(text, charset, utf8)) return {std::string(text), {}};
  return Utf8ToCodePage(utf8, page);
}

}  // namespace agendo::console
