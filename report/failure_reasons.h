// The lines that follow a failure's message and say why it happened and what
// to do, indented like the message's own second lines; every line but the
// last is ended, as the message's end comes after them.
#pragma once

#include <string>
#include <string_view>

#include "common/file_search.h"

namespace agendo::report {

// After "... Not Found or Invalid Calendar File Specified.", in two lines
// that fit in 80 columns unless the name itself is long: the places searched
// in the order of the search (the PATH folders counted), how a name with '\'
// was read, and the way out.
std::string TableNotFoundReason(std::string_view name, const SearchPlaces& places);

}  // namespace agendo::report
