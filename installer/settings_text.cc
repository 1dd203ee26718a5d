/*
 * Turns the form's fields into "Name=value" lines and back, working on the raw bytes of the
 * settings block through FormFields and FieldBytes. ShowValue and SetValue are the two directions
 * and share ChoiceNames, so a printed choice can be read again. ApplySetting finds the field, lets
 * SetValue work on a copy and takes the copy over only when nothing was refused.
 */
#include "installer/settings_text.h"

#include <array>
#include <cstdio>
#include <vector>

#include "console/form.h"
#include "console/locale_text.h"
#include "installer/defaults_form.h"
#include "installer/form_fields.h"

namespace agendo::installer {
namespace {

constexpr std::string_view NotAChoiceMessage = "Not one of the field's choices.";
constexpr std::string_view TooLongMessage = "Text is too long for the field.";
constexpr std::string_view BadCharacterMessage = "Character not in code page 437.";
constexpr std::string_view UnknownMessage = "No such setting.";

// Removes blanks only, not tabs. A text of nothing but blanks gives an empty string.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative values, which a plain char above 127
  // can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The names a choice field steps through, by value.
std::vector<std::string> ChoiceNames(FieldKind kind) {
  std::vector<std::string> names;
  switch (kind) {
    case FieldKind::Color:
    case FieldKind::Background:
      for (std::size_t i = 0; i < (kind == FieldKind::Color ? 16u : 8u); ++i)
        names.push_back(Trimmed(ColorNames[i]));
      break;
    case FieldKind::SortOrder:
      names = {"Ascii", "Intl", "Nor/Dan", "Swed/Fin"};
      break;
    default:
      names = {"off", "on"};
      break;
  }
  return names;
}

// Three digits in every case, so a digit that follows in the text stays apart: byte 27 and then
// "5" give "#0275", which ReadText reads back as the same two.
std::string CharCode(std::uint8_t byte) {
  char code[8];
  std::snprintf(code, sizeof code, "#%03u", static_cast<unsigned>(byte));
  return code;
}

std::string ShowText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    const bool digitAfter = i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
    // A "#" before a digit would be read back as a code, so "#1" is shown as "#0351". The locale
    // conversion stands last because it appends the character itself when it succeeds.
    if (byte < 0x20 || byte == 0x7F || (byte == '#' && digitAfter) ||
        !console::AppendCp437InLocale(byte, out))
      out += CharCode(byte);
  }
  return out;
}

// The code page 437 bytes of a shown text: "#" and up to three digits give
// the character of that code.
std::optional<Refusal> ReadText(std::string_view value, std::string& bytes) {
  std::string plain, bad;
  // Converted before the codes are read, so #nnn gives the code page 437 byte directly and does
  // not pass through the locale.
  if (!console::LocaleToCp437(value, plain, bad))
    return Refusal{std::string(BadCharacterMessage),
                   "\"" + bad + "\" has no code page 437 character; codes go as #nnn"};
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] != '#' || i + 1 >= plain.size() || plain[i + 1] < '0' || plain[i + 1] > '9') {
      bytes += plain[i];
      continue;
    }
    unsigned code = 0;
    std::size_t digits = 0;
    // Stops after three digits: "#0655" is code 65 and then the character "5", while "#7" is
    // simply code 7.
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
      // The first byte is the text's length. It is limited to the capacity so that a damaged
      // length cannot lead past the field.
      return ShowText(std::string_view(reinterpret_cast<const char*>(at + 1),
                                       std::min<std::size_t>(at[0], field.capacity)));
    case FieldKind::Number:
      // Low byte first: 365 is stored as 109 and 1, since 1 * 256 + 109 = 365.
      return std::to_string(at[0] | (at[1] << 8));
    default: {
      const auto names = ChoiceNames(field.kind);
      // A switch is on for any byte but 0, as agendo reads it.
      const bool isSwitch = names.size() == 2;
      if (isSwitch) return names[at[0] != 0 ? 1 : 0];
      // A byte beyond the list has no name and is shown as a number, for instance 20 for a colour.
      return at[0] < names.size() ? names[at[0]] : std::to_string(at[0]);
    }
  }
}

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

std::optional<Refusal> SetValue(ConfigBlock& block, const FormField& field, std::string_view value) {
  std::uint8_t* at = FieldBytes(&block, field);
  const auto refuse = [&](std::string_view message) {
    return Refusal{std::string(message), Accepted(field)};
  };
  switch (field.kind) {
    case FieldKind::Text: {
      std::string bytes;
      if (auto refused = ReadText(value, bytes)) return refused;
      // Trimmed after the codes are read, so a #032 at either end is lost like a typed blank, and
      // the length check sees only what is stored.
      bytes = Trimmed(bytes);
      if (field.upper)
        for (char& c : bytes)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (bytes.size() > field.capacity) return refuse(TooLongMessage);
      // Bytes behind a shorter new text keep their old contents; the length byte alone marks where
      // the text ends.
      std::copy(bytes.begin(), bytes.end(), at + 1);
      at[0] = static_cast<std::uint8_t>(bytes.size());
      return std::nullopt;
    }
    case FieldKind::Number: {
      // As the form reads its digits: an empty value is 0.
      unsigned long number = 0;
      for (char c : value) {
        if (c < '0' || c > '9') return refuse(console::OutOfRangeMessage);
        // The cap keeps a long row of digits from overflowing. 65536 is already more than two
        // bytes can hold.
        number = std::min(number * 10 + static_cast<unsigned long>(c - '0'), 0x10000UL);
      }
      // More than three characters are refused whatever their value: "007" is 7, but "0007" is out
      // of range.
      if (value.size() > 3 || number < field.min || number > field.max)
        return refuse(console::OutOfRangeMessage);
      at[0] = static_cast<std::uint8_t>(number & 0xFF);
      at[1] = static_cast<std::uint8_t>(number >> 8);
      return std::nullopt;
    }
    default: {
      auto names = ChoiceNames(field.kind);
      // Yes and no in either form are turned into the switch names first, so the search below
      // needs just one list.
      if (field.kind == FieldKind::YesNo) {  // as the form has them, too
        if (SameLetters(value, "N") || SameLetters(value, "no")) value = "off";
        if (SameLetters(value, "Y") || SameLetters(value, "yes")) value = "on";
      }
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameLetters(value, names[i])) {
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
  for (const FormField& field : FormFields())
    lines += std::string(field.name) + "=" + ShowValue(block, field) + "\n";
  return lines;
}

std::optional<Refusal> ApplySetting(ConfigBlock& block, std::string_view assignment) {
  const std::size_t equals = assignment.find('=');
  // Split at the first "=", so the value may contain more of them. Without one, `name` is the
  // whole text and the loop matches no field.
  const std::string_view name = assignment.substr(0, equals);
  for (const FormField& field : FormFields()) {
    if (equals == std::string_view::npos || name != field.name) continue;
    const std::string_view value = assignment.substr(equals + 1);
    // Accepts values SetValue would refuse, such as a damaged colour shown as "20". It also keeps
    // a switch byte of 5 as it is when "on" is set, so output of --show can be fed back without
    // changing a byte.
    if (value == ShowValue(block, field)) return std::nullopt;
    ConfigBlock changed = block;
    if (auto refused = SetValue(changed, field, value)) return refused;
    block = changed;
    return std::nullopt;
  }
  return Refusal{std::string(UnknownMessage),
                 "\"" + std::string(name) + "\" is not a setting; agenset --show lists them"};
}

}  // namespace agendo::installer
