// Parts of the description reader: splitting a line into fields and reading
// the values written in them. Used by description.cc only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/folder.h"

namespace mkappdb::detail {

struct Field {
  std::string value;  // escapes decoded
  bool quoted = false;
};

// Splits at '|' (outside quotes), drops blanks around unquoted fields and
// decodes the escapes.
Status SplitFields(std::string_view line, std::vector<Field>& fields);
// Decimal or 0x hexadecimal, optionally signed, within min..max.
bool ParseInt(std::string_view text, long min, long max, long& value);
// A number or ~ (blank).
Status ParseShort(const Field& f, Short& out);
// H:MM, HH:MM, - (no time), ~ or empty (blank), or a quoted text.
Status ParseStart(const Field& f, std::string& out);
Status CheckWidth(const std::string& text, std::size_t width, const char* what);

struct Marks {
  bool a = false, holiday = false, unconfirmed = false, hidden = false;
};
Status ParseMarks(const std::string& text, bool todo, Marks& m);
// One of the names (case ignored; the first counts as `first`) or a number.
Status ParseNamed(const Field& f, const char* const names[], int first, Short& out);

}  // namespace mkappdb::detail
