// The reason lines after a failure's message.
#include <gtest/gtest.h>

#include "report/failure_reasons.h"

namespace agendo::report {
namespace {

// The cases cover both kinds of place, then each one missing. The first PATH has an empty element
// in the middle and one at the end, and neither may show up as a folder. APP.DB reads the same in
// both forms, so no "read as" part is expected.
TEST(TableNotFoundReasonTest, NamesEveryPlaceInSearchOrder) {
  struct Case {
    std::string name;
    SearchPlaces places;
    std::string searched;
  } cases[] = {
      {"APP.DB", {"/opt/agendo", "/usr/bin::/bin:"},
       "as named; in the program's folder /opt/agendo; in each PATH folder: /usr/bin, /bin"},
      {"APP.DB", {"", "/bin"}, "as named; in each PATH folder: /bin"},
      {"APP.DB", {"/opt/agendo", ""}, "as named; in the program's folder /opt/agendo; no PATH folders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searched);
    EXPECT_EQ(TableNotFoundReason(c.name, c.places),
              "      Looked for: APP.DB\n"
              "      Searched: " + c.searched + "\n"
              "      name the table with /C FILE, or set it with agenset");
  }
}

// Only the first line is compared, so the empty places have no bearing on the result.
TEST(TableNotFoundReasonTest, ShowsHowADosPathIsRead) {
  const std::string reason = TableNotFoundReason("\\SK2\\TIMEPLAN\\APP.DB", {"", ""});
  EXPECT_EQ(reason.substr(0, reason.find('\n')),
            "      Looked for: \\SK2\\TIMEPLAN\\APP.DB (read as /SK2/TIMEPLAN/APP.DB)");
}

}  // namespace
}  // namespace agendo::report
