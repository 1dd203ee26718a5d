#include "installer/defaults_form.h"

#include "installer/form_fields.h"
#include "installer/installer_screen.h"

namespace agendo::installer {
namespace {

using console::Attr;
using console::ColourAttr;

// A value outside a picker's range (a damaged block) is shown as its number.
std::string OutOfRange(std::uint8_t value, std::size_t width) {
  std::string text = std::to_string(value);
  // Padded to the width of the names, so the number covers a longer name shown before it: 200 at
  // width 7 becomes three digits and four spaces.
  text.resize(width, ' ');
  return text;
}

// Steps forward with a wrap from above `highest` to 0, and back with a wrap
// from 0 to `highest`; a value above the range steps back to `highest`.
void StepInRange(std::uint8_t& value, int step, std::uint8_t highest) {
  // Only the sign of the step counts, and step 0 keeps even a value out of range. With highest 7,
  // a stored 200 goes to 0 forwards and to 7 backwards.
  if (step > 0) {
    value = value >= highest ? 0 : static_cast<std::uint8_t>(value + 1);
  } else if (step < 0) {
    value = value == 0 || value > highest ? highest : static_cast<std::uint8_t>(value - 1);
  }
}

void Toggle(std::uint8_t& value, int step, std::string_view on, std::string_view off,
            std::string& text) {
  // Both directions do the same. Any value but 0 counts as on, so a stored 5 shows the `on` text
  // and steps to 0, then to 1.
  if (step != 0) value = value != 0 ? 0 : 1;
  text = value != 0 ? on : off;
}

// The form's field over the block's bytes at `at`; colour fields step
// through `color`.
console::EntryField::Kind FieldOf(const FormField& d, std::uint8_t* at,
                                  const console::ChoicePicker& color) {
  console::ChoicePicker picker;
  switch (d.kind) {
    case FieldKind::Text:
      return console::TextField{*at,
                                {reinterpret_cast<char*>(at + 1), d.capacity},
                                std::string(d.capacity, d.upper ? '!' : 'X'),
                                d.width};
    case FieldKind::Number:
      return console::NumberField{*reinterpret_cast<LittleU16*>(at), "999", d.min, d.max};
    case FieldKind::YesNo: return console::YesNoField{*at};
    case FieldKind::Color:
    case FieldKind::Background: picker = color; break;
    case FieldKind::OnOff: picker = OnOffPicker; break;
    case FieldKind::BeforeAfter: picker = BeforeAfterPicker; break;
    case FieldKind::TimeFormat: picker = TimeFormatPicker; break;
    case FieldKind::SortOrder: picker = SortOrderPicker; break;
  }
  return console::ChoiceField{*at, d.width, std::move(picker)};
}

constexpr int kLastUpperField = 12;  // fields below it get the help window above them

}  // namespace

void OnOffPicker(std::uint8_t& value, int, int step, std::string& text) {
  Toggle(value, step, "On ", "Off", text);
}

void BeforeAfterPicker(std::uint8_t& value, int, int step, std::string& text) {
  Toggle(value, step, "BEFORE", "AFTER", text);
}

void TimeFormatPicker(std::uint8_t& value, int, int step, std::string& text) {
  Toggle(value, step, "Am/Pm", "24 Hr", text);
}

void SortOrderPicker(std::uint8_t& value, int, int step, std::string& text) {
  static constexpr std::array<std::string_view, 4> names = {"Ascii   ", "Intl    ", "Nor/Dan ",
                                                            "Swed/Fin"};
  StepInRange(value, step, 3);
  // Step 0 can leave a value above 3, so the range is checked before indexing.
  text = value <= 3 ? std::string(names[value]) : OutOfRange(value, 8);
}

void DefaultsForm::ColorPicker(std::uint8_t& value, int field, int step, std::string& text) {
  const std::uint8_t highest =
      FormFields()[static_cast<std::size_t>(field)].kind == FieldKind::Background ? 7 : 15;
  StepInRange(value, step, highest);
  text = value <= highest ? std::string(ColorNames[value]) : OutOfRange(value, 7);
  ColorSamples();
}

void DefaultsForm::ColorSamples() {
  const ConfigBlock& b = block_;
  const Attr standard = ColourAttr(b.ColorStdFore, b.ColorStdBack);
  const Attr highlight = ColourAttr(b.ColorHighlightFore, b.ColorStdBack);
  const Attr task = ColourAttr(b.ColorTask, b.ColorStdBack);
  const Attr note = ColourAttr(b.ColorNote, b.ColorStdBack);
  const Attr reminder = ColourAttr(b.ColorReminder, b.ColorStdBack);
  const Attr message = ColourAttr(b.ColorMsgFore, b.ColorMsgBack);
  for (int row = 5; row <= 12; ++row) canvas_.Fill(row, 48, 30, ' ', standard);
  canvas_.Frame(48, 5, 78, 12, 0x1F, " Color Samples ");
  canvas_.Put(6, 49, "01-May-89 Monday             ", highlight);
  canvas_.Put(7, 49, "   09:00a -09:30a Coffee Brk ", standard);
  canvas_.Put(8, 49, "   Task Due: Monthly Report  ", task);
  canvas_.Put(9, 49, "     Prepare by Tuesday      ", note);
  canvas_.Put(10, 49, " 05/14/89 Mothers Day !      ", reminder);
  canvas_.Put(11, 49, "Press any Key to Continue    ", message);
}

void DefaultsForm::FieldHelp(int topic) {
  if (topic == 0) return;
  ShowStatus(canvas_,
             console::Centred("<ESC> or <Enter> Returns to Editing Defaults", StatusWidth));
  if (form_.CurrentField() > kLastUpperField)
    help_.MoveTo(8, 15);
  else
    help_.MoveTo(16, 23);
  if (!help_.Show(topic)) console::ErrorBeep(canvas_.console());
  ShowStatus(canvas_, KeyHint());
}

DefaultsForm::DefaultsForm(console::Canvas& canvas, ConfigBlock& block, console::HelpWindow& help)
    : canvas_(canvas), block_(block), help_(help), form_(canvas) {
  console::EntryForm& f = form_;
  f.SetAttrs(console::FormAttrs{0x1E, 0x1E, 0x30, 0x30, 0x30, 0x70});
  f.SetMessageLine(StatusRow, StatusColumn, StatusWidth);
  f.BindExitKey(console::keys::F10, SaveCommand);
  f.SetHelpHook([this](int topic) { FieldHelp(topic); });

  auto color = [this](std::uint8_t& v, int field, int step, std::string& text) {
    ColorPicker(v, field, step, text);
  };
  for (const FormField& d : FormFields())
    f.Add({std::string(d.prompt), d.promptRow, d.promptColumn, d.row, d.column,
           FieldOf(d, FieldBytes(static_cast<void*>(&block_), d), color), d.topic});
}

FormEnd DefaultsForm::Run() {
  // Any exit other than the save command counts as Cancel. Nothing is restored here, so edits
  // already made stay in the block.
  return form_.Edit(0) == SaveCommand ? FormEnd::Save : FormEnd::Cancel;
}

}  // namespace agendo::installer
