// Outside texts (values, setting names, paths) as agenset's messages show
// them: control characters in the visible form agendo's console uses, so no
// text can steer the terminal or start a forged line, and long texts cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace agendo::installer {

// The text with its control characters made visible (ESC as ^[, a line feed
// as ^J, C1 characters as <U+009B>) in UTF-8, a byte that begins no UTF-8
// character read as its code page 437 character, as agendo's console does.
std::string Shown(std::string_view text);

// The first `limit` bytes of the text (not cutting a UTF-8 character), made
// visible, with "..." after them when the text was longer.
std::string Cited(std::string_view text, std::size_t limit = 80);

}  // namespace agendo::installer
