// The fields of an entry form: where a field and its prompt stand, and one
// of four kinds, each bound by reference to the value it edits in place.
//
//   text    a string stored as a length byte and its characters (a PString)
//           edited through a picture, one character per position: '!' takes
//           any character and upper-cases a..z, 'X' any character, '9' a
//           digit. The value scrolls inside its shown width.
//   number  a 16-bit value typed as digits, with an inclusive range.
//   yes/no  a switch byte shown and typed as Y or N (stored as 1 or 0).
//   choice  a byte stepped through a picker, which also gives the text shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/config_block.h"
#include "common/pstring.h"

namespace agendo::console {

// (value, field number, step +1/-1/0, text to fill)
using ChoicePicker =
    std::function<void(std::uint8_t& value, int field, int step, std::string& text)>;

struct TextField {
  std::uint8_t& length;
  std::span<char> chars;  // the capacity; the picture is cut to it
  std::string picture;
  int width;  // shown columns
};
struct NumberField {
  LittleU16& value;
  std::string picture;  // its length is the shown width
  std::uint16_t min, max;
};
struct YesNoField {
  std::uint8_t& value;
};
struct ChoiceField {
  std::uint8_t& value;
  int width;
  ChoicePicker picker;  // called with step 0 whenever the field is drawn
};

template <std::size_t N>
TextField TextOf(PString<N>& value, std::string_view picture, int width) {
  return {value.length, value.chars, std::string(picture), width};
}

struct EntryField {
  using Kind = std::variant<TextField, NumberField, YesNoField, ChoiceField>;

  std::string prompt;
  int promptRow, promptColumn, row, column;
  Kind kind;
  int helpTopic;

  // Text and number fields are typed into; the others take single keys.
  bool Typed() const;
  int Width() const;
  const std::string& Picture() const;  // empty for the single-key kinds
  // A typed field's value as text: the stored characters, or the number.
  std::string StoredText() const;
  // What a field that is not being typed in shows (not yet padded); field is
  // its number, as the picker is told.
  std::string ShownText(int field) const;
  // The bound bytes, to put back with Restore (Ctrl-R).
  std::vector<std::uint8_t> Snapshot() const;
  void Restore(const std::vector<std::uint8_t>& bytes);
  // Whether the picture takes ch at the position, and as what.
  bool Accept(std::size_t position, char& ch) const;
};

}  // namespace agendo::console
