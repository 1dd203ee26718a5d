// The form's settings as text lines, "Name=value", one per field of the
// form in its order; the names are the settings block's field names.
//
// Values: texts as they are, in the locale's character set, with a control
// code (and a character the set lacks, and a "#" before a digit) written as
// "#" and three decimal digits, the form's character codes (#027 is Esc);
// numbers in decimal; colours by the form's names ("Lt Gray"); switches
// "on" or "off"; the sort order as "Ascii", "Intl", "Nor/Dan" or
// "Swed/Fin".
//
// Values the form cannot make are marked so that they are taken back byte
// for byte: a text with a blank at either end, with small letters in a path
// field, or that begins and ends with '"', is written in double quotes
// (`PastDueText=" late "`), and a quoted text is stored as it stands between
// them; a number outside the field's range, or a choice byte that has no
// name, is written as "#" and its decimal value (`DefaultDays=#400`,
// `ColorTask=#020`), which is stored as it is.
//
// Lines are read as people write them: names in any letter case, blanks
// around "=", blanks (and a CR) at the line's ends, choices in any case with
// or without their inner blanks ("lt blue" for "Lt Blue"); an empty line and
// a line whose first character is "#" are no settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/config_block.h"

namespace agendo::installer {

// Every setting, each line ending with a line end.
std::string ShowSettings(const ConfigBlock& block);

// The longest line ApplySetting takes; a longer one is refused.
inline constexpr std::size_t SettingLineLimit = 4096;

// Why a setting was refused: the form's message for the value and what the
// field takes ("DefaultDays takes a number from 1 to 365"). Outside text in
// them (a name, a character) is cut and in its visible form (Cited).
struct Refusal {
  std::string message;
  std::string accepted;
};

// Applies one line "Name=value" to the block with the form's checks: a text
// loses its leading and trailing blanks (not those in quotes, nor a code
// such as #032), a path field's letters become capitals (not in quotes), and
// a value the form would refuse leaves the block as it was. A value equal to
// the one shown by ShowSettings changes nothing, and so do empty and comment
// lines.
std::optional<Refusal> ApplySetting(ConfigBlock& block, std::string_view assignment);

// A line as a message quotes it: its first 80 bytes, visible (Cited).
std::string QuotedLine(std::string_view assignment);

}  // namespace agendo::installer
