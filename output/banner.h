// The banner: the first line of the report's page heading, and the line the
// report program writes at start-up and above its usage screen. One wording
// for all three places.
#pragma once

#include <string>
#include <string_view>

#include "common/config_block.h"

namespace agendo::output {

inline constexpr std::string_view ReportTitle = ": AGENDO preview report for SK2";
inline constexpr std::string_view AuthorNotice = "(c) The agendo authors";

// IdString, the title, eleven blanks and the author notice.
inline std::string BannerLine(const ConfigBlock& config) {
  std::string line = config.IdString.Get();
  line += ReportTitle;
  line.append(11, ' ');
  line += AuthorNotice;
  return line;
}

}  // namespace agendo::output
