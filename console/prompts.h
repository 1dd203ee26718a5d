// The key prompt shared by the report program's parts.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace agendo::console {

// "Press any key to continue..." padded with blanks to 79 characters.
const std::string& AnyKeyPrompt();
// The page prompt centred in 79 columns (two blanks before, three after).
const std::string& PagePrompt();

// Hides the cursor, writes the text as a message without a line end, waits
// for one key, shows the cursor again and returns the key's code. Without an
// interactive terminal it does not wait and gives Esc; AnyKeyPrompt alone is
// then not written at all.
KeyCode PromptKey(Console& console, std::string_view text);

}  // namespace agendo::console
