/*
 * Matches entry text against the run's search text and brings strings to a column width.
 */
#include "collect/search.h"

#include "common/text437.h"

namespace agendo {

bool MatchesSearch(const Gathering& c, std::string_view text) {
  // Needed because an empty search text would be found even in an empty text.
  if (text.empty()) return false;
  return UpperCase437(text).find(c.setup.options.SearchText) != std::string::npos;
}

std::string PadText(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

}  // namespace agendo
