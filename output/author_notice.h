// The words that open the report's first heading line and the banner the
// report program writes at start-up and above its usage screen: one
// wording for every place that shows them.
#pragma once

#include <string_view>

namespace agendo::output {

inline constexpr std::string_view ReportTitle = ": AGENDO preview report for SK2";
inline constexpr std::string_view AuthorNotice = "(c) the agendo authors";

}  // namespace agendo::output
