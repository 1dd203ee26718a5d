/*
 * Builds the usage screen as one string and lets the reason for showing it decide the channel and
 * the exit status. The screen starts with the banner line, which follows the settings block, while
 * the option lists are fixed text. FailWithUsage writes its message first and then goes through
 * ShowUsage, so asked-for help and error ends show the same screen.
 */
#include "report/usage.h"

#include <iterator>

#include "output/author_notice.h"

namespace agendo::report {
namespace {

// The defaults named here are literals: a settings block with other default days still shows
// Default=7.
constexpr const char* kUsageLines[] = {
    "Usage: AGENDO [Options]",
    "Options: Space is required between /Option & Parameter ",
    "   /B MM/DD/YY    {Begin Date}           Default=Todays Date",
    "   /C filename    {Calendar}             Default=APP.DB",
    "   /D 1-365/999   {Days Normal/Search}   Default=7",
    "   /E MM/DD/YY    {End Date}             Default=Begin Date+Days",
    "   /F [filename]  {File Out}             Default=Screen Output",
    "   /H             {Help}                 This Help Screen",
    "   /L [nnn]       {Look Ahead Feature}   Default=No Look Ahead",
    "   /N [nn]        {Note Limit}           Default=No Notes",
    "   /P             {Print Output}         Default=Screen Output",
    "   /R             {Print Reminders Only} Default=Full Report",
    "   /S string      {Search Only}          Default=Std Processing",
    "   /T [filename]  {Task File}            Default=SK2",
    "   /V             {Max Video}            Default=25 Lines",
    "   /W             {Weekly Separators}    Default=None",
    "   /?             {Help}                 This Help Screen",
};
// Adding or dropping a line stops the build until this count is changed with it.
static_assert(std::size(kUsageLines) == 17);

// What --help adds below the option list: the forms and options that are
// agendo's own, in the manner of the lines above.
constexpr const char* kLongHelpLines[] = {
    "Dates for /B and /E may also be written YYYY-MM-DD (1900-01-01 to 2078-12-31).",
    "   --quiet        {No Progress Lines}    Default=Shown on a Terminal",
    "   --month        {Month Grids}          Default=Day by Day Report",
    "   --help         {Help}                 This Help Screen and These Lines",
    "   --version      {Version}              The Identification Text",
    "   --ics file     {iCalendar Export}     Default=Report, - Is Standard Output",
    "   --json file    {JSON Lines Export}    Default=Report, - Is Standard Output",
    "   --vdir folder  {Calendar Folder}      Default=Report, One File an Item",
    "   --all          {Export Every Row}     Default=The Span Only",
    "   --tz zone      {iCalendar Time Zone}  Default=Floating Local Times",
};

}  // namespace

// The title brings its own ": ", so nothing is put between it and the id; the two spaces before
// the notice are added here.
std::string BannerLine(const ConfigBlock& block) {
  return block.IdString.Get() + std::string(output::ReportTitle) + "  " +
         std::string(output::AuthorNotice);
}

RunEnd ShowUsage(console::Console& console, const ConfigBlock& block, UsageRequest request) {
  std::string screen = BannerLine(block) + "\n";
  for (const char* line : kUsageLines) {
    screen += line;
    screen += '\n';
  }
  // The long lines go behind the complete short list, so the short screen stays an exact prefix of
  // the long help.
  if (request == UsageRequest::AskedLong) {
    for (const char* line : kLongHelpLines) {
      screen += line;
      screen += '\n';
    }
  }
  // Both asked-for forms end here; only AfterError reaches the messages, which keeps the screen
  // out of redirected output.
  if (request != UsageRequest::AfterError) {
    console.Print(screen);
    return RunEnd{ExitReport};
  }
  console.Message(screen);
  return RunEnd{ExitError};
}

RunEnd FailWithUsage(console::Console& console, const ConfigBlock& block,
                     std::string_view message) {
  console.Message("  *** ERROR! - ");
  console.Message(message);
  console.Message("\n\n");
  // The result can be dropped, since AfterError gives the same ExitError that is returned below.
  ShowUsage(console, block, UsageRequest::AfterError);
  return RunEnd{ExitError};
}

}  // namespace agendo::report
