// Reads mkappdb's text description of an organiser data folder (the format
// is described at the top of description.cc and in DescriptionHelp()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/folder.h"

namespace mkappdb {

struct ParseContext {
  std::int32_t today = 0;              // Paradox day number that relative dates count from
  std::string source = "description";  // named in error messages
};

// Adds the description's items to the folder. Errors name the source and line.
Status ParseDescription(std::string_view text, const ParseContext& context, Folder& folder);
// One table setting "key=value" (index, sort, codepage, block, pxblock,
// version, fill, name, tasks).
Status ApplySetting(std::string_view setting, Folder& folder);
// A date as the description writes it: 1995-01-05, +3, -10, 0 or today, #N
// (raw day number), ~ (blank).
Status ParseDateValue(std::string_view text, std::int32_t today, Date& date);

// The format's description for the usage text.
const char* DescriptionHelp();

}  // namespace mkappdb
