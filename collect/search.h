// The search test of search mode (/S) and the text helpers the collectors
// share.
#pragma once

#include <string>
#include <string_view>

#include "collect/gathering.h"

namespace agendo {

// True when the run's search text (already upper case) occurs in the text
// upper-cased by code page 437 rules; false for an empty text.
bool MatchesSearch(const Gathering& c, std::string_view text);

// The same test of the entry's description column, as the report shows it.
bool MatchesSearch(const Gathering& c, const AppointmentEntry& e);

// The text padded with blanks on the right to `width` and cut to it.
std::string PadText(std::string_view text, std::size_t width);
// The text padded with blanks on the right to at least `width`.
std::string PadRight(std::string_view text, std::size_t width);

}  // namespace agendo
