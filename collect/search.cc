/*
 * Upper-cases a text and looks for the run's search text in it; an entry is first rendered as its
 * description column and then tested as plain text.
 */
#include "collect/search.h"

#include "collect/entry_text.h"
#include "common/text437.h"

namespace agendo {

bool MatchesSearch(const Gathering& c, std::string_view text) {
  if (text.empty()) return false;
  return UpperCase437(text).find(c.setup.options.SearchText) != std::string::npos;
}

bool MatchesSearch(const Gathering& c, const AppointmentEntry& e) {
  return MatchesSearch(c, EntryText(e, EndTimeStyleOf(c.setup.settings, c.setup.endTimePicture)));
}

std::string PadText(std::string_view text, std::size_t width) {
  // "abc" at width 5 gains two blanks; at width 2 it becomes "ab".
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
