// The form's settings as text lines, "Name=value", one per field of the
// form in its order; the names are the settings block's field names.
//
// Values: texts as they are, in the locale's character set, with a control
// code (and a character the set lacks, and a "#" before a digit) written as
// "#" and three decimal digits, the form's character codes (#027 is Esc);
// numbers in decimal; colours by the form's names ("Lt Gray"); switches
// "on" or "off"; the sort order as "Ascii", "Intl", "Nor/Dan" or
// "Swed/Fin". A value the block holds outside a field's choices (a damaged
// block) is shown as its number, and is taken back as the same value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/config_block.h"

namespace agendo::installer {

// Every setting, each line ending with a line end.
std::string ShowSettings(const ConfigBlock& block);

// Why a setting was refused: the form's message for the value and what the
// field takes ("DefaultDays takes a number from 1 to 365").
struct Refusal {
  std::string message;
  std::string accepted;
};

// Applies "Name=value" to the block with the form's checks: a text loses its
// leading and trailing blanks, a path field's letters become capitals, and a
// value the form would refuse leaves the block as it was. A value equal to
// the one shown by ShowSettings changes nothing.
std::optional<Refusal> ApplySetting(ConfigBlock& block, std::string_view assignment);

}  // namespace agendo::installer
