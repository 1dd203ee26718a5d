// The reason lines after a failure's message.
#include <gtest/gtest.h>

#include "report/failure_reasons.h"

namespace agendo::report {
namespace {

const std::string kTwelve = "/usr/local/bin:/usr/bin:/bin:/usr/games:/a:/b:/c:/d:/e:/f:/g:/h";

// Two lines at most, none wider than the screen's 80 columns, so that the
// design's line above them and the usage screen below fit on 25 rows.
TEST(TableNotFoundReasonTest, CountsThePlacesInTwoLines) {
  struct Case {
    std::string name;
    SearchPlaces places;
    std::string searched;
  } cases[] = {
      {"APP.DB",
       {"/usr/bin", kTwelve},
       "as named, beside agendo (/usr/bin) and in the 12 folders of PATH"},
      {"APP.DB",
       {"/opt/ag", "/usr/bin::/bin:"},
       "as named, beside agendo (/opt/ag) and in the 2 folders of PATH"},
      {"APP.DB", {"", "/bin"}, "as named and in the 1 folder of PATH"},
      {"APP.DB",
       {"/opt/agendo", ""},
       "as named, beside agendo (/opt/agendo) and in no folder of PATH"},
      // A folder too long for the line: a shorter form, else left out.
      {"APP.DB",
       {"/usr/local/bin", kTwelve},
       "as named, beside agendo (/usr/local/bin), 12 PATH folders"},
      {"APP.DB",
       {"/home/ann/.local/bin", "/bin"},
       "as named, beside agendo (/home/ann/.local/bin), 1 PATH folder"},
      {"APP.DB",
       {"/home/somebody/projects/agendo/build/bin", kTwelve},
       "as named, beside agendo and in the 12 folders of PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searched);
    const std::string reason = TableNotFoundReason(c.name, c.places);
    EXPECT_EQ(reason, "      Searched: " + c.searched +
                          "\n"
                          "      Name the table with /C FILE, or set it with agenset");
    EXPECT_LE(reason.find('\n'), 80u);
  }
}

TEST(TableNotFoundReasonTest, ShowsHowADosPathIsRead) {
  const std::string reason = TableNotFoundReason("\\SK2\\TIMEPLAN\\APP.DB", {"/usr/bin", kTwelve});
  EXPECT_EQ(reason.substr(reason.find('\n') + 1),
            "      Read as /SK2/TIMEPLAN/APP.DB; name it with /C FILE or set it with agenset");
  EXPECT_LE(reason.size() - reason.find('\n') - 1, 80u);
}

}  // namespace
}  // namespace agendo::report
