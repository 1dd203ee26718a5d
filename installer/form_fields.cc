/*
 * Holds the constant table that ties settings block fields to their place on the form, their kind,
 * limits and help topic, and hands it out as a read-only span. Nothing here touches a block: a
 * caller takes a row's offset and reaches the byte through FieldBytes. The table is built at
 * compile time, so it needs no set-up before the first call.
 */
#include "installer/form_fields.h"

#include <array>
#include <cstddef>

#include "common/config_block.h"
#include "installer/defaults_form.h"

namespace agendo::installer {
namespace {

using K = FieldKind;

// The offset follows when the block's layout moves, and a misspelt member fails to compile.
#define AT(member) offsetof(ConfigBlock, member)

// The tests count Down keys by row order: three from DefaultDays (index 1) reach ColorStdFore (4),
// thirteen more AmPmTime (17). Values follow the member order of FormField, so a member inserted
// there shifts them. Capacity may exceed the shown width, as 79 against 40 for the paths. A new
// row needs a larger array size.
constexpr std::array<FormField, 28> kFields = {{
    {"CalendarPath", "Appointment File Location", 2, 3, 2, 30, K::Text, AT(CalendarPath), 79, true,
     40, 0, 0, 1},
    {"DefaultDays", "Default Days to Preview", 3, 3, 3, 30, K::Number, AT(DefaultDays), 0, false, 3,
     1, 365, 2},
    {"OutputFileName", "Default Output Disk File ", 4, 3, 4, 30, K::Text, AT(OutputFileName), 79,
     true, 40, 0, 0, 3},
    {"ColorHighlightFore", "Highlight Foreground Color", 6, 3, 6, 30, K::Color,
     AT(ColorHighlightFore), 0, false, 7, 0, 0, 4},
    {"ColorStdFore", "Standard Fore/Background", 7, 3, 7, 30, K::Color, AT(ColorStdFore), 0, false,
     7, 0, 0, 4},
    {"ColorStdBack", "/", 7, 37, 7, 38, K::Background, AT(ColorStdBack), 0, false, 7, 0, 0, 4},
    {"ColorTask", "Standard Task Color", 8, 3, 8, 30, K::Color, AT(ColorTask), 0, false, 7, 0, 0,
     4},
    {"ColorNote", "Standard Note Color", 9, 3, 9, 30, K::Color, AT(ColorNote), 0, false, 7, 0, 0,
     4},
    {"ColorReminder", "Standard Reminder Color", 10, 3, 10, 30, K::Color, AT(ColorReminder), 0,
     false, 7, 0, 0, 4},
    {"ColorMsgFore", "Message Fore/Background", 11, 3, 11, 30, K::Color, AT(ColorMsgFore), 0, false,
     7, 0, 0, 4},
    {"ColorMsgBack", "/", 11, 37, 11, 38, K::Background, AT(ColorMsgBack), 0, false, 7, 0, 0, 4},
    {"PrinterSetup", "Printer Setup String", 13, 3, 13, 30, K::Text, AT(PrinterSetup), 29, false,
     29, 0, 0, 5},
    {"PrinterReset", "Printer Termination String", 14, 3, 14, 30, K::Text, AT(PrinterReset), 29,
     false, 29, 0, 0, 5},
    {"PageLength", "Page Length:", 14, 61, 14, 74, K::Number, AT(PageLength), 0, false, 3, 0, 999,
     6},
    {"VideoMax", "Video Max", 16, 3, 16, 13, K::OnOff, AT(VideoMax), 0, false, 3, 0, 0, 7},
    {"WeeklySeparators", "Weekly Separators", 16, 21, 16, 39, K::OnOff, AT(WeeklySeparators), 0,
     false, 3, 0, 0, 8},
    {"PrintNotes", "Print Notes", 16, 44, 16, 56, K::OnOff, AT(PrintNotes), 0, false, 3, 0, 0, 9},
    {"AmPmTime", "Time Format", 16, 61, 16, 73, K::TimeFormat, AT(AmPmTime), 0, false, 5, 0, 0, 10},
    {"ReminderChar", "Reminder Char", 17, 3, 17, 17, K::Text, AT(ReminderChar), 1, false, 1, 0, 0,
     13},
    {"LookAheadChar", "Look Ahead Char", 17, 21, 17, 37, K::Text, AT(LookAheadChar), 1, false, 1, 0,
     0, 13},
    {"LookAheadDays", "Look Ahead Days", 17, 44, 17, 61, K::Number, AT(LookAheadDays), 0, false, 3,
     1, 365, 14},
    {"PrintEndTimes", "End Times", 17, 66, 17, 76, K::YesNo, AT(PrintEndTimes), 0, false, 1, 0, 0,
     15},
    {"SortOrder", "Paradox Sort Order", 18, 3, 18, 22, K::SortOrder, AT(SortOrder), 0, false, 8, 0,
     0, 18},
    {"TaskFilePath", "ToDo/RTM Task File Location", 20, 3, 20, 32, K::Text, AT(TaskFilePath), 79,
     true, 40, 0, 0, 11},
    // The choice is drawn over the six X of its prompt.
    {"TasksBeforeAppointments", "Print Tasks XXXXXX Appointments", 21, 3, 21, 15, K::BeforeAfter,
     AT(TasksBeforeAppointments), 0, false, 6, 0, 0, 12},
    {"AlwaysIncludeTasks", "Always Include Task File?", 21, 45, 21, 71, K::YesNo,
     AT(AlwaysIncludeTasks), 0, false, 1, 0, 0, 16},
    {"TaskDueText", "Task Due Message:", 22, 3, 22, 22, K::Text, AT(TaskDueText), 9, false, 9, 0, 0,
     17},
    {"PastDueText", "Past Due Message:", 23, 3, 23, 22, K::Text, AT(PastDueText), 9, false, 9, 0, 0,
     17},
}};

#undef AT

}  // namespace

// The span points at static storage and stays valid for the whole run.
std::span<const FormField> FormFields() { return kFields; }

// The index is the colour value: 0 gives Black, 15 BrWhite, and a background (0..7) uses the first
// eight. Names are padded to seven characters, the width of the colour rows, so a short one covers
// a longer one.
const std::array<std::string_view, 16> ColorNames = {"Black  ", "Blue   ", "Green  ", "Cyan   ",
                                                     "Red    ", "Magenta", "Brown  ", "Lt Gray",
                                                     "Gray   ", "Lt Blue", "LtGreen", "Lt Cyan",
                                                     "Lt Red ", "LtMagta", "Yellow ", "BrWhite"};

}  // namespace agendo::installer
