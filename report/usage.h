// The banner line and the usage screen of the report program, and the error
// end that shows them. They write and return how the run ends; the program's
// main ends the process.
#pragma once

#include <string>
#include <string_view>

#include "common/config_block.h"
#include "common/run_end.h"
#include "console/console.h"

namespace agendo::report {

// IdString, ": AGENDO preview report for SK2" and the author notice, without
// a line end. Start-up and the usage screen write the same line.
std::string BannerLine(const ConfigBlock& block);

// The banner line and the option list, each line ended. Asked for (/H, /?)
// it goes to standard output through Console::Print and gives exit status 0;
// --help (AskedLong) adds the date form and the long options below the list;
// after an error it is written as messages.
enum class UsageRequest { Asked, AskedLong, AfterError };
RunEnd ShowUsage(console::Console& console, const ConfigBlock& block,
                 UsageRequest request = UsageRequest::Asked);

// "  *** ERROR! - " + message, a line end, an empty line, then the usage
// screen as messages. Gives exit status 2.
RunEnd FailWithUsage(console::Console& console, const ConfigBlock& block, std::string_view message);

}  // namespace agendo::report
