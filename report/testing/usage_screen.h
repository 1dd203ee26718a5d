// The usage screen as agendo shows it with the shipped settings, text for
// text, for the tests that check it.
#pragma once

namespace agendo::testing {

// Written out in full and not built from the lines in usage.cc, so that a changed character there
// makes a test fail. The first 11 characters are the shipped IdString, which the banner test
// replaces by position. The space after "Parameter" and the line end after the last line belong to
// the text that is compared.
inline constexpr char kUsageScreen[] =
    "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors\n"
    "Usage: AGENDO [Options]\n"
    "Options: Space is required between /Option & Parameter \n"
    "   /B MM/DD/YY    {Begin Date}           Default=Todays Date\n"
    "   /C filename    {Calendar}             Default=APP.DB\n"
    "   /D 1-365/999   {Days Normal/Search}   Default=7\n"
    "   /E MM/DD/YY    {End Date}             Default=Begin Date+Days\n"
    "   /F [filename]  {File Out}             Default=Screen Output\n"
    "   /H             {Help}                 This Help Screen\n"
    "   /L [nnn]       {Look Ahead Feature}   Default=No Look Ahead\n"
    "   /N [nn]        {Note Limit}           Default=No Notes\n"
    "   /P             {Print Output}         Default=Screen Output\n"
    "   /R             {Print Reminders Only} Default=Full Report\n"
    "   /S string      {Search Only}          Default=Std Processing\n"
    "   /T [filename]  {Task File}            Default=SK2\n"
    "   /V             {Max Video}            Default=25 Lines\n"
    "   /W             {Weekly Separators}    Default=None\n"
    "   /?             {Help}                 This Help Screen\n";

}  // namespace agendo::testing
