// The 28 fields of the defaults form, in the order the form adds them: the
// settings block field each one edits (its name is the field's name in
// --show and --set), where the form draws it, and the checks a value must
// pass. The form and the settings text are both built from this table, so
// the two accept the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace agendo::installer {

enum class FieldKind {
  Text,        // a string; `upper` turns a..z into capitals (the picture "!")
  Number,      // a 16-bit number in min..max
  Color,       // a colour 0..15
  Background,  // a colour 0..7
  OnOff,       // switches shown by the form as On/Off, BEFORE/AFTER, Am/Pm
  BeforeAfter,
  TimeFormat,
  YesNo,
  SortOrder,  // 0 Ascii, 1 Intl, 2 Nor/Dan, 3 Swed/Fin
};

struct FormField {
  std::string_view name;
  std::string_view prompt;
  int promptRow, promptColumn, row, column;
  FieldKind kind;
  std::size_t offset;    // in the settings block: the length byte of a string, a number's low byte
  std::size_t capacity;  // Text: the most characters
  bool upper;            // Text
  int width;             // shown width of Text
  std::uint16_t min, max;  // Number
  int topic;
};

std::span<const FormField> FormFields();

// A field's byte in the block (a switch, colour or choice byte; the length
// byte of a string; the low byte of a number).
inline std::uint8_t* FieldBytes(void* block, const FormField& field) {
  return static_cast<std::uint8_t*>(block) + field.offset;
}
inline const std::uint8_t* FieldBytes(const void* block, const FormField& field) {
  return static_cast<const std::uint8_t*>(block) + field.offset;
}

}  // namespace agendo::installer
