#include "installer/defaults_form.h"

#include "installer/installer_screen.h"

namespace agendo::installer {
namespace {

using console::Attr;

// A value outside a picker's range (a damaged block) is shown as its number.
std::string OutOfRange(std::uint8_t value, std::size_t width) {
  std::string text = std::to_string(value);
  text.resize(width, ' ');
  return text;
}

// Steps forward with a wrap from above `highest` to 0, and back with a wrap
// from 0 to `highest`; a value above the range steps back to `highest`.
void StepInRange(std::uint8_t& value, int step, std::uint8_t highest) {
  if (step > 0) {
    value = value >= highest ? 0 : static_cast<std::uint8_t>(value + 1);
  } else if (step < 0) {
    value = value == 0 || value > highest ? highest : static_cast<std::uint8_t>(value - 1);
  }
}

void Toggle(std::uint8_t& value, int step, std::string_view on, std::string_view off,
            std::string& text) {
  if (step != 0) value = value != 0 ? 0 : 1;
  text = value != 0 ? on : off;
}

Attr MakeAttr(std::uint8_t back, std::uint8_t fore) {
  return static_cast<Attr>(((back & 0x0F) << 4) | (fore & 0x0F));
}

constexpr int LastUpperField = 12;  // fields below it get the help window above them

}  // namespace

const std::array<std::string_view, 16> ColorNames = {
    "Black  ", "Blue   ", "Green  ", "Cyan   ", "Red    ", "Magenta", "Brown  ", "Lt Gray",
    "Gray   ", "Lt Blue", "LtGreen", "Lt Cyan", "Lt Red ", "LtMagta", "Yellow ", "BrWhite"};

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
  text = value <= 3 ? std::string(names[value]) : OutOfRange(value, 8);
}


void DefaultsForm::ColorPicker(std::uint8_t& value, int field, int step, std::string& text) {
  const std::uint8_t highest = (field == 5 || field == 10) ? 7 : 15;
  StepInRange(value, step, highest);
  text = value <= highest ? std::string(ColorNames[value]) : OutOfRange(value, 7);
  ColorSamples();
}

void DefaultsForm::ColorSamples() {
  const ConfigBlock& b = block_;
  const Attr standard = MakeAttr(b.ColorStdBack, b.ColorStdFore);
  const Attr highlight = MakeAttr(b.ColorStdBack, b.ColorHighlightFore);
  const Attr task = MakeAttr(b.ColorStdBack, b.ColorTask);
  const Attr note = MakeAttr(b.ColorStdBack, b.ColorNote);
  const Attr reminder = MakeAttr(b.ColorStdBack, b.ColorReminder);
  const Attr message = MakeAttr(b.ColorMsgBack, b.ColorMsgFore);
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
  ShowStatus(canvas_, console::Centred("<ESC> or <Enter> Returns to Editing Defaults", StatusWidth));
  if (form_.CurrentField() > LastUpperField)
    help_.MoveTo(8, 15);
  else
    help_.MoveTo(16, 23);
  if (!help_.Show(topic)) console::ErrorBeep(canvas_.console());
  ShowStatus(canvas_, KeyHint());
}

DefaultsForm::DefaultsForm(console::Canvas& canvas, ConfigBlock& block, console::HelpWindow& help)
    : canvas_(canvas), block_(block), help_(help), form_(canvas) {
  console::EntryForm& f = form_;
  ConfigBlock& b = block_;
  f.SetAttrs(console::FormAttrs{0x1E, 0x1E, 0x30, 0x30, 0x30, 0x70});
  f.SetMessageLine(StatusRow, StatusColumn, StatusWidth);
  f.BindExitKey(console::keys::F10, SaveCommand);
  f.SetHelpHook([this](int topic) { FieldHelp(topic); });

  const std::string path(79, '!'), printer(29, 'X'), label(9, 'X');
  auto color = [this](std::uint8_t& v, int field, int step, std::string& text) {
    ColorPicker(v, field, step, text);
  };
  f.AddText("Appointment File Location", 2, 3, 2, 30, b.CalendarPath, path, 40, 1);
  f.AddNumber("Default Days to Preview", 3, 3, 3, 30, b.DefaultDays, "999", 1, 365, 2);
  f.AddText("Default Output Disk File ", 4, 3, 4, 30, b.OutputFileName, path, 40, 3);
  f.AddChoice("Highlight Foreground Color", 6, 3, 6, 30, b.ColorHighlightFore, 7, color, 4);
  f.AddChoice("Standard Fore/Background", 7, 3, 7, 30, b.ColorStdFore, 7, color, 4);
  f.AddChoice("/", 7, 37, 7, 38, b.ColorStdBack, 7, color, 4);
  f.AddChoice("Standard Task Color", 8, 3, 8, 30, b.ColorTask, 7, color, 4);
  f.AddChoice("Standard Note Color", 9, 3, 9, 30, b.ColorNote, 7, color, 4);
  f.AddChoice("Standard Reminder Color", 10, 3, 10, 30, b.ColorReminder, 7, color, 4);
  f.AddChoice("Message Fore/Background", 11, 3, 11, 30, b.ColorMsgFore, 7, color, 4);
  f.AddChoice("/", 11, 37, 11, 38, b.ColorMsgBack, 7, color, 4);
  f.AddText("Printer Setup String", 13, 3, 13, 30, b.PrinterSetup, printer, 29, 5);
  f.AddText("Printer Termination String", 14, 3, 14, 30, b.PrinterReset, printer, 29, 5);
  f.AddNumber("Page Length:", 14, 61, 14, 74, b.PageLength, "999", 0, 999, 6);
  f.AddChoice("Video Max", 16, 3, 16, 13, b.VideoMax, 3, OnOffPicker, 7);
  f.AddChoice("Weekly Separators", 16, 21, 16, 39, b.WeeklySeparators, 3, OnOffPicker, 8);
  f.AddChoice("Print Notes", 16, 44, 16, 56, b.PrintNotes, 3, OnOffPicker, 9);
  f.AddChoice("Time Format", 16, 61, 16, 73, b.AmPmTime, 5, TimeFormatPicker, 10);
  f.AddText("Reminder Char", 17, 3, 17, 17, b.ReminderChar, "X", 1, 13);
  f.AddText("Look Ahead Char", 17, 21, 17, 37, b.LookAheadChar, "X", 1, 13);
  f.AddNumber("Look Ahead Days", 17, 44, 17, 61, b.LookAheadDays, "999", 1, 365, 14);
  f.AddYesNo("End Times", 17, 66, 17, 76, b.PrintEndTimes, 15);
  f.AddChoice("Paradox Sort Order", 18, 3, 18, 22, b.SortOrder, 8, SortOrderPicker, 18);
  f.AddText("ToDo/RTM Task File Location", 20, 3, 20, 32, b.TaskFilePath, path, 40, 11);
  // The choice is drawn over the six X of its prompt.
  f.AddChoice("Print Tasks XXXXXX Appointments", 21, 3, 21, 15, b.TasksBeforeAppointments, 6,
              BeforeAfterPicker, 12);
  f.AddYesNo("Always Include Task File?", 21, 45, 21, 71, b.AlwaysIncludeTasks, 16);
  f.AddText("Task Due Message:", 22, 3, 22, 22, b.TaskDueText, label, 9, 17);
  f.AddText("Past Due Message:", 23, 3, 23, 22, b.PastDueText, label, 9, 17);
}

FormEnd DefaultsForm::Run() {
  return form_.Edit(0) == SaveCommand ? FormEnd::Save : FormEnd::Cancel;
}

}  // namespace agendo::installer
