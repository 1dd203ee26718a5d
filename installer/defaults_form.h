// The form on which every editable default of the settings block is seen and
// changed: 28 fields bound to the installer's loaded block, colour fields
// with a window of samples, a help topic for each field. F10 saves, Esc
// cancels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/config_block.h"
#include "console/form.h"
#include "console/help.h"

namespace agendo::installer {

inline constexpr int SaveCommand = 1;
inline constexpr std::string_view CancelText = "AGENDO Installation Cancelled";

// Indexed by colour number; each 7 characters. Kept in form_fields.cc, which
// the settings lines share with agendo.
extern const std::array<std::string_view, 16> ColorNames;

// Pickers of the choice fields: (value, field number, step +1/-1/0, text).
void OnOffPicker(std::uint8_t& value, int field, int step, std::string& text);
void BeforeAfterPicker(std::uint8_t& value, int field, int step, std::string& text);
void TimeFormatPicker(std::uint8_t& value, int field, int step, std::string& text);
void SortOrderPicker(std::uint8_t& value, int field, int step, std::string& text);

enum class FormEnd { Save, Cancel };

class DefaultsForm {
 public:
  // help may be unprepared: F1 then only beeps.
  DefaultsForm(console::Canvas& canvas, ConfigBlock& block, console::HelpWindow& help);

  // Edits from the first field until F10 (Save) or Esc (Cancel). The block
  // holds the edited values either way; the caller stores or drops them.
  FormEnd Run();

  // Steps a colour (the backgrounds, fields 5 and 10, only to 7) and redraws
  // the samples in the block's colours.
  void ColorPicker(std::uint8_t& value, int field, int step, std::string& text);
  void ColorSamples();
  void FieldHelp(int topic);

 private:
  console::Canvas& canvas_;
  ConfigBlock& block_;
  console::HelpWindow& help_;
  console::EntryForm form_;
};

}  // namespace agendo::installer
