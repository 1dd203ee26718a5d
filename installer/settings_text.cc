/*
 * Turns a settings block into Name=value lines and such lines back into bytes of the block. Both
 * directions go through FormFields, which gives each setting's name, kind, limits and place in the
 * block. ShowValue and SetValue are counterparts and have to change together: what one writes, the
 * other must read. Bytes that a plain value cannot express are written as "#" and a number.
 * SetValue works on a copy made by ApplySetting, so a refused value leaves the caller's block
 * alone.
 */
#include "installer/settings_text.h"

#include <array>
#include <cstdio>
#include <vector>

#include "console/form.h"
#include "console/locale_text.h"
#include "installer/defaults_form.h"
#include "installer/form_fields.h"
#include "installer/message_text.h"

namespace agendo::installer {
namespace {

constexpr std::string_view NotAChoiceMessage = "Not one of the field's choices.";
constexpr std::string_view TooLongMessage = "Text is too long for the field.";
constexpr std::string_view BadCharacterMessage = "Character not in code page 437.";
constexpr std::string_view UnknownMessage = "No such setting.";
constexpr std::string_view NoEqualsMessage = "Not a setting's line.";
constexpr std::string_view LongLineMessage = "Line is too long.";

// Blanks as people leave them around names and values: blanks, tabs, and the
// CR of a line that ended in CR LF.
constexpr std::string_view kLooseBlanks = " \t\r";

// The result is a view into `text` and lives no longer than it does; a text of blanks alone gives
// an empty one.
std::string_view Trimmed(std::string_view text, std::string_view blanks = " ") {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// ASCII letters only, whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same letters in any case; with `blanks`, blanks anywhere do not count
// ("lt blue" is "LtBlue").
bool SameLetters(std::string_view a, std::string_view b, bool blanks = false) {
  std::size_t i = 0, j = 0;
  for (;;) {
    if (blanks) {
      while (i < a.size() && a[i] == ' ') ++i;
      while (j < b.size() && b[j] == ' ') ++j;
    }
    // Both must end together: "Blu" is not "Blue". Blanks were skipped first, so those at an end
    // do not matter.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (Lower(a[i++]) != Lower(b[j++])) return false;
  }
}

// A text in double quotes is taken as it stands between them: its blanks at
// the ends and its small letters kept.
bool IsQuoted(std::string_view value) {
  // The length check keeps a single quote character from serving as both the opening and the
  // closing one.
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// "#" and decimal digits only: a value stored as it is.
std::optional<unsigned long> StoredNumber(std::string_view value) {
  // At most five digits, so the number cannot overflow; whether it fits the field is for SetValue
  // to check.
  if (value.size() < 2 || value.size() > 6 || value[0] != '#') return std::nullopt;
  unsigned long number = 0;
  for (char c : value.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  return number;
}

// The highest value a choice field's byte has a name for.
std::uint8_t HighestChoice(FieldKind kind) {
  // Must be one less than the number of names ChoiceNames gives for the kind, since ShowValue uses
  // a byte up to this value as an index into them.
  switch (kind) {
    case FieldKind::Color: return 15;
    case FieldKind::Background: return 7;
    case FieldKind::SortOrder: return 3;
    default: return 1;
  }
}

// The names a choice field steps through, by value.
std::vector<std::string> ChoiceNames(FieldKind kind) {
  // A name's position is the byte stored for it: ShowValue looks names up by it and SetValue
  // stores it, so the order is part of the format.
  std::vector<std::string> names;
  switch (kind) {
    case FieldKind::Color:
    case FieldKind::Background:
      for (std::size_t i = 0; i < (kind == FieldKind::Color ? 16u : 8u); ++i)
        names.emplace_back(Trimmed(ColorNames[i]));
      break;
    case FieldKind::SortOrder: names = {"Ascii", "Intl", "Nor/Dan", "Swed/Fin"}; break;
    default: names = {"off", "on"}; break;
  }
  return names;
}

std::string CharCode(std::uint8_t byte) {
  char code[8];
  // Three digits without exception, so a digit that follows is not taken into the code: byte 7
  // before a "5" gives "#0075", which ReadText splits after "#007".
  std::snprintf(code, sizeof code, "#%03u", static_cast<unsigned>(byte));
  return code;
}

std::string ShowText(std::string_view bytes, bool upper) {
  std::string out;
  bool small = false;
  for (char c : bytes) small = small || (upper && c >= 'a' && c <= 'z');
  // Quotes go where reading back would change the text: blanks at the ends would be trimmed, small
  // letters in an `upper` field turned into capitals, and a text with quotes of its own would lose
  // them.
  const bool quote =
      !bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' ' || small || IsQuoted(bytes));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    // A "#" before a digit would be read as a code, so it becomes one itself: "#1" is shown as
    // "#0351". Before anything else it stays a plain "#".
    const bool digitAfter = i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
    // A character that the locale cannot show goes as its code too, so no byte is lost.
    if (byte < 0x20 || byte == 0x7F || (byte == '#' && digitAfter) ||
        !console::AppendCp437InLocale(byte, out))
      out += CharCode(byte);
  }
  return quote ? "\"" + out + "\"" : out;
}

// The code page 437 bytes of a shown text: "#" and up to three digits give
// the character of that code.
std::optional<Refusal> ReadText(std::string_view value, std::string& bytes) {
  std::string plain, bad;
  if (!console::LocaleToCp437(value, plain, bad))
    return Refusal{std::string(BadCharacterMessage),
                   "\"" + Cited(bad) + "\" has no code page 437 character; codes go as #nnn"};
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // "#" with no digit after it is an ordinary character.
    if (plain[i] != '#' || i + 1 >= plain.size() || plain[i + 1] < '0' || plain[i + 1] > '9') {
      bytes += plain[i];
      continue;
    }
    unsigned code = 0;
    std::size_t digits = 0;
    // Stops after three digits: "#0075" is byte 7 and then "5", while "#7x" is byte 7 and then
    // "x". `i` ends on the last digit, and the outer loop steps past it.
    while (digits < 3 && i + 1 < plain.size() && plain[i + 1] >= '0' && plain[i + 1] <= '9') {
      code = code * 10 + static_cast<unsigned>(plain[++i] - '0');
      ++digits;
    }
    if (code > 255) return Refusal{std::string(BadCharacterMessage), "codes go from #000 to #255"};
    bytes += static_cast<char>(code);
  }
  return std::nullopt;
}

std::string ShowValue(const ConfigBlock& block, const FormField& field) {
  const std::uint8_t* at = FieldBytes(&block, field);
  switch (field.kind) {
    case FieldKind::Text:
      // The first byte is the length and the characters follow it. The length is capped at the
      // capacity so that a larger one in the block does not read into what lies behind the field.
      return ShowText(std::string_view(reinterpret_cast<const char*>(at + 1),
                                       std::min<std::size_t>(at[0], field.capacity)),
                      field.upper);
    case FieldKind::Number: {
      // Two bytes, the low one first: 300 is stored as 44, 1.
      const unsigned number = at[0] | (at[1] << 8);
      // A stored number outside the limits gets a "#", because SetValue would refuse it as a plain
      // number.
      const bool inRange = number >= field.min && number <= field.max;
      return (inRange ? "" : "#") + std::to_string(number);
    }
    default: {
      // A byte the form has no choice for (a switch of 2 is on for agendo,
      // a colour of 20 is used as it is) goes as its code.
      if (at[0] > HighestChoice(field.kind)) return CharCode(at[0]);
      return ChoiceNames(field.kind)[at[0]];
    }
  }
}

// The second line of a refusal, built from the field's own limits so that it agrees with what
// SetValue checks.
std::string Accepted(const FormField& field) {
  std::string what = std::string(field.name) + " takes ";
  switch (field.kind) {
    case FieldKind::Text:
      return what + "at most " + std::to_string(field.capacity) + " character" +
             (field.capacity == 1 ? "" : "s") + ", control codes as #nnn";
    case FieldKind::Number:
      return what + "a number from " + std::to_string(field.min) + " to " +
             std::to_string(field.max);
    default: {
      std::string list;
      for (const std::string& name : ChoiceNames(field.kind))
        list += (list.empty() ? "" : ", ") + name;
      return what + "one of: " + list;
    }
  }
}

// The value has no blanks at its ends; a quoted text keeps those inside.
std::optional<Refusal> SetValue(ConfigBlock& block, const FormField& field,
                                std::string_view value) {
  std::uint8_t* at = FieldBytes(&block, field);
  const auto refuse = [&](std::string_view message) {
    return Refusal{std::string(message), Accepted(field)};
  };
  // Texts are left out because there "#" and digits stand for a character, not for the stored
  // value.
  if (field.kind != FieldKind::Text) {
    // A stored value outside the form's choices, as --show writes it.
    if (const auto stored = StoredNumber(value)) {
      // A number fills two bytes, a choice one; this is also why at[1] is written for numbers
      // only.
      const unsigned long highest = field.kind == FieldKind::Number ? 0xFFFF : 0xFF;
      if (*stored > highest)
        return Refusal{std::string(field.kind == FieldKind::Number ? console::OutOfRangeMessage
                                                                   : NotAChoiceMessage),
                       std::string(field.name) + " takes a stored value from #0 to #" +
                           std::to_string(highest)};
      at[0] = static_cast<std::uint8_t>(*stored & 0xFF);
      if (field.kind == FieldKind::Number) at[1] = static_cast<std::uint8_t>(*stored >> 8);
      return std::nullopt;
    }
  }
  switch (field.kind) {
    case FieldKind::Text: {
      const bool quoted = IsQuoted(value);
      std::string bytes;
      if (auto refused = ReadText(quoted ? value.substr(1, value.size() - 2) : value, bytes))
        return refused;
      // Quotes are the way to keep small letters in such a field; without them "abc" is stored as
      // "ABC".
      if (field.upper && !quoted)
        for (char& c : bytes)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      // Has to come before the copy, which would otherwise write past the field. The length is
      // counted after decoding, so "#007" is one character.
      if (bytes.size() > field.capacity) return refuse(TooLongMessage);
      // Only the characters and the length are written; bytes of a longer old text stay behind the
      // new end.
      std::copy(bytes.begin(), bytes.end(), at + 1);
      at[0] = static_cast<std::uint8_t>(bytes.size());
      return std::nullopt;
    }
    case FieldKind::Number: {
      // As the form reads its digits: an empty value is 0.
      unsigned long number = 0;
      for (char c : value) {
        if (c < '0' || c > '9') return refuse(console::OutOfRangeMessage);
        // Held at 65536, so a long row of digits cannot wrap round into the allowed range.
        number = std::min(number * 10 + static_cast<unsigned long>(c - '0'), 0x10000UL);
      }
      // More than three digits are refused even when the value would fit: "0014" is no 14. An
      // empty value passes only where the minimum is 0.
      if (value.size() > 3 || number < field.min || number > field.max)
        return refuse(console::OutOfRangeMessage);
      at[0] = static_cast<std::uint8_t>(number & 0xFF);
      at[1] = static_cast<std::uint8_t>(number >> 8);
      return std::nullopt;
    }
    default: {
      auto names = ChoiceNames(field.kind);
      if (field.kind == FieldKind::YesNo) {  // as the form has them, too
        // The form's answers are turned into the names in the list, so that the loop below finds
        // them.
        if (SameLetters(value, "N") || SameLetters(value, "no")) value = "off";
        if (SameLetters(value, "Y") || SameLetters(value, "yes")) value = "on";
      }
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameLetters(value, names[i], true)) {
          at[0] = static_cast<std::uint8_t>(i);
          return std::nullopt;
        }
      }
      return refuse(field.kind == FieldKind::YesNo ? console::YesNoMessage : NotAChoiceMessage);
    }
  }
}

}  // namespace

std::string ShowSettings(const ConfigBlock& block) {
  std::string lines;
  // The order of FormFields is the order of the lines, which DifferingSettings relies on to
  // compare two blocks line by line.
  for (const FormField& field : FormFields())
    lines += std::string(field.name) + "=" + ShowValue(block, field) + "\n";
  return lines;
}

std::optional<Refusal> ApplySetting(ConfigBlock& block, std::string_view assignment) {
  // Measured before trimming, so blanks around the setting count towards the limit.
  if (assignment.size() > SettingLineLimit)
    return Refusal{std::string(LongLineMessage),
                   "a setting's line holds at most " + std::to_string(SettingLineLimit) + " bytes"};
  const std::string_view line = Trimmed(assignment, kLooseBlanks);
  // Blank and comment lines count as accepted and change nothing.
  if (line.empty() || line[0] == '#') return std::nullopt;
  // The first "=" divides the line; later ones belong to the value, so "Name=a=b" sets "a=b".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return Refusal{std::string(NoEqualsMessage),
                   "settings are written Name=value; agenset --show lists them"};
  const std::string_view name = Trimmed(line.substr(0, equals), kLooseBlanks);
  const std::string_view value = Trimmed(line.substr(equals + 1), kLooseBlanks);
  for (const FormField& field : FormFields()) {
    if (!SameLetters(name, field.name)) continue;
    // A value just as ShowValue gives it leaves the bytes exactly as they are. SetValue could
    // alter them: a length byte of 50 in a field of 40 is shown as 40 characters and would be
    // stored back as 40.
    if (value == ShowValue(block, field)) return std::nullopt;
    // SetValue gets a copy, and `block` is replaced only when the value was accepted.
    ConfigBlock changed = block;
    if (auto refused = SetValue(changed, field, value)) return refused;
    block = changed;
    return std::nullopt;
  }
  return Refusal{std::string(UnknownMessage),
                 "\"" + Cited(name) + "\" is not a setting; agenset --show lists them"};
}

// Gives RunSettingsCommand the refused assignment in a form fit for its message, cut at Cited's
// default limit.
std::string QuotedLine(std::string_view assignment) { return Cited(assignment); }

}  // namespace agendo::installer
