// The organiser's texts as UTF-8: code page bytes become their Unicode
// characters, line ends become newlines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace agendo::exporting {

// A one-line text without its trailing blanks. Every byte but 0 gives the
// character the screen shows for it (0x01 the smiling face, 0x0A the
// inverse circle); a tab stays a tab.
std::string TextToUtf8(std::string_view text, console::CodePage page);

// A note: CR LF, a lone CR or LF end a line; a byte 0 or 26 (a task note's
// closing byte, a file's end mark) is left out and the text after it kept,
// as the report shows it; other bytes as in TextToUtf8. Trailing empty
// lines are left out. Lines are joined with '\n'.
std::string NoteToUtf8(std::string_view note, console::CodePage page);

std::vector<std::string> SplitLines(const std::string& text);

}  // namespace agendo::exporting
