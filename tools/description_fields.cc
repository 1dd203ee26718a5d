// Fields of a description line and the values written in them (the format
// is described in description.cc).
#include "tools/description_fields.h"

#include <cctype>
#include <charconv>
#include <strings.h>

#include "tools/description.h"

namespace mkappdb::detail {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escape at line[i] == '\\' into out and moves i past it.
Status TakeEscape(std::string_view line, std::size_t& i, std::string& out) {
  if (i + 1 >= line.size()) {
    return {ErrorCode::BadArgument, "'\\' at the end of the line"};
  }
  char c = line[i + 1];
  // Steps past the backslash and the letter first, so the \x case finds its two digits at i and i
  // + 1; for \x1A they give 1 * 16 + 10 = 26.
  i += 2;
  switch (c) {
    case '\\':
    case '|':
    case '"': out += c; return {};
    case 't': out += '\t'; return {};
    case 'r': out += '\r'; return {};
    case 'n': out += '\n'; return {};
    case 'x':
      if (i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
        out += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
        i += 2;
        return {};
      }
      return {ErrorCode::BadArgument, "\\x needs two hex digits"};
    default: return {ErrorCode::BadArgument, std::string("unknown escape \\") + c};
  }
}

}  // namespace

// Appends to fields without clearing it. A line with n bars outside quotes and escapes gives n + 1
// fields, so an empty line yields one empty field and a trailing bar adds an empty one. After an
// error, the fields before the bad one stay in the vector.
Status SplitFields(std::string_view line, std::vector<Field>& fields) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    Field f;
    if (i < n && line[i] == '"') {
      f.quoted = true;
      bool closed = false;
      for (++i; i < n && !closed;) {
        if (line[i] == '\\') {
          if (Status s = TakeEscape(line, i, f.value); !s.ok()) return s;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
        } else {
          f.value += line[i++];
        }
      }
      while (i < n && IsBlank(line[i])) ++i;
      // closed is false when the line ran out inside the quotes. After a closing quote, nothing
      // but blanks may come before the next bar or the end.
      if (!closed || (i < n && line[i] != '|')) {
        return {ErrorCode::BadArgument, closed ? "text after a closing quote" : "quote not closed"};
      }
    } else {
      std::size_t keep = 0;  // escaped blanks are kept, trailing plain ones dropped
      while (i < n && line[i] != '|') {
        if (line[i] == '\\') {
          if (Status s = TakeEscape(line, i, f.value); !s.ok()) return s;
          // A decoded character counts as wanted text even when it is a blank, so pipe\x20 keeps
          // its final space through the resize below.
          keep = f.value.size();
        } else {
          if (!IsBlank(line[i])) keep = f.value.size() + 1;
          f.value += line[i++];
        }
      }
      f.value.resize(keep);
    }
    fields.push_back(std::move(f));
    if (i >= n) return {};
    ++i;  // the '|'
  }
}

bool ParseInt(std::string_view text, long min, long max, long& value) {
  bool negative = !text.empty() && text[0] == '-';
  // The sign and the 0x are taken off by hand because from_chars accepts neither a plus nor a base
  // prefix. -0x10 is read as 10 in base 16, which is 16, and then negated to -16.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  // value is stored before the range test, so it may have changed even when the result is false.
  value = negative ? -v : v;
  return value >= min && value <= max;
}

Status ParseShort(const Field& f, Short& out) {
  // A quoted "~" is not a blank here; it goes on to ParseInt and fails, as an empty field does.
  if (!f.quoted && f.value == "~") {
    out.reset();
    return {};
  }
  long v;
  if (!ParseInt(f.value, -32768, 32767, v)) {
    return {ErrorCode::BadArgument, "'" + f.value + "' is not a number from -32768 to 32767"};
  }
  out = static_cast<int>(v);
  return {};
}

Status ParseStart(const Field& f, std::string& out) {
  const std::string& v = f.value;
  if (f.quoted) {
    out = v;
  } else if (v.empty() || v == "~") {
    out.clear();
  } else if (v == "-") {
    out = "   -1";
  } else {
    std::size_t colon = v.find(':');
    bool ok = (colon == 1 || colon == 2) && v.size() == colon + 3;
    for (std::size_t k = 0; ok && k < v.size(); ++k)
      ok = k == colon || (v[k] >= '0' && v[k] <= '9');
    if (!ok) {
      return {ErrorCode::BadArgument, "start '" + v + "' is not H:MM, HH:MM, - or a quoted text"};
    }
    // The checks leave 4 or 5 characters, so the count cannot go below zero; 9:30 gets one space
    // in front and lines up with 14:05.
    out = std::string(5 - v.size(), ' ') + v;
  }
  if (out.size() > kStartWidth) {
    return {ErrorCode::BadArgument, "start '" + out + "' is longer than 5"};
  }
  return {};
}

Status CheckWidth(const std::string& text, std::size_t width, const char* what) {
  if (text.size() <= width) return {};
  return {ErrorCode::BadArgument, std::string(what) + " '" + text + "' is " +
                                      std::to_string(text.size()) + " bytes, at most " +
                                      std::to_string(width)};
}

// Sets flags and never clears them, so the caller passes a fresh Marks. Empty text sets none, a
// repeated letter changes nothing more, and - means no marks just when it stands alone.
Status ParseMarks(const std::string& text, bool todo, Marks& m) {
  if (text == "-") return {};
  for (char c : text) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'A' && !todo)
      m.a = true;
    else if (u == 'H')
      m.holiday = true;
    else if (u == '?')
      m.unconfirmed = true;
    else if (u == 'X' && todo)
      m.hidden = true;
    else {
      return {ErrorCode::BadArgument,
              std::string("mark '") + c + "' is not one of " + (todo ? "H ? X" : "A H ?")};
    }
  }
  return {};
}

// names must end with a null pointer. The position found is added to first, so the second name
// with first 1 gives 2.
Status ParseNamed(const Field& f, const char* const names[], int first, Short& out) {
  for (int k = 0; names[k] != nullptr; ++k) {
    if (strcasecmp(f.value.c_str(), names[k]) == 0) {
      out = first + k;
      return {};
    }
  }
  return ParseShort(f, out);
}

}  // namespace mkappdb::detail

namespace mkappdb {

Status ParseDateValue(std::string_view t, std::int32_t today, Date& date) {
  long v;
  // Does not check the length of t; its calls sit behind the test for 10 characters. A non-digit
  // gives -1, which DateIsValid refuses.
  auto digits = [&](std::size_t at, std::size_t n) {
    int r = 0;
    for (std::size_t k = at; k < at + n; ++k) {
      if (t[k] < '0' || t[k] > '9') return -1;
      r = r * 10 + (t[k] - '0');
    }
    return r;
  };
  if (t == "~") {
    date.reset();
  } else if (t == "today" || t == "0") {
    date = today;
  } else if (!t.empty() && (t[0] == '+' || t[0] == '-') &&
             detail::ParseInt(t, -3000000, 3000000, v)) {
    date = static_cast<std::int32_t>(today + v);
  } else if (!t.empty() && t[0] == '#' &&
             detail::ParseInt(t.substr(1), -2147483647L, 2147483647L, v)) {
    date = static_cast<std::int32_t>(v);
  } else {
    int y = -1, m = -1, d = -1;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
      y = digits(0, 4);
      m = digits(5, 2);
      d = digits(8, 2);
    }
    // Text of another shape arrives with all three still -1, so bad form and impossible dates such
    // as 1999-02-29 share this error.
    if (!DateIsValid(y, m, d)) {
      return {ErrorCode::BadArgument,
              "date '" + std::string(t) + "' is not YYYY-MM-DD, +N, -N, today, #N or ~"};
    }
    date = ParadoxDay(y, m, d);
  }
  return {};
}

}  // namespace mkappdb
