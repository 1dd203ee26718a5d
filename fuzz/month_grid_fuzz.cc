// The month grids' layout over fuzzed items, months, widths and row limits,
// and the months of fuzzed spans.
//
// Input: the year (1900 + U16 % 179) and month, today, the columns, the
// rows, the counts before and after, a search text, then items until the
// input ends (each a date near the month, a text, a role and two marks),
// then a span's two ends.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dates.h"
#include "fuzz/fuzz_input.h"
#include "output/month_grid.h"

namespace agendo::fuzz {
namespace {

using output::DayItem;
using output::GridLine;
using output::GridRole;

void CheckSpanMonths(FuzzInput& in) {
  DateSerial a = static_cast<DateSerial>(in.U16() % (LastValidDate + 1));
  DateSerial b = static_cast<DateSerial>(in.U16() % (LastValidDate + 1));
  if (a > b) std::swap(a, b);
  const std::vector<output::MonthOfYear> months = output::SpanMonths(a, b);
  const Dmy from = DmyFromDate(a), to = DmyFromDate(b);
  const std::string where = "span " + std::to_string(a) + ".." + std::to_string(b);
  FUZZ_CHECK(static_cast<int>(months.size()) ==
                 (to.year - from.year) * 12 + to.month - from.month + 1,
             where);
  FUZZ_CHECK(months.front().month == from.month && months.back().month == to.month, where);
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  using namespace agendo::fuzz;
  FuzzInput in(data, size);
  output::MonthRequest request;
  request.month.year = 1900 + in.U16() % 179;
  request.month.month = 1 + in.Byte() % 12;
  const DateSerial first = DateFromDmy(1, request.month.month, request.month.year);
  const int length = MonthLength(request.month.month, request.month.year);
  request.today = static_cast<DateSerial>(std::min<int>(first - 3 + in.Byte() % 40, LastValidDate));
  request.columns = in.Range(1, 200);
  request.rows = in.Byte() % 90;
  request.earlier = in.Byte();
  request.later = in.Byte();
  request.searchText = in.Text(80);
  std::vector<DayItem> items;
  const int itemCount = in.Byte() % 64;
  for (int i = 0; i < itemCount; ++i) {
    DayItem item;
    const int offset = static_cast<int>(in.Byte() % 48) - 8;
    item.date =
        in.Byte() == 0 ? NoDate : static_cast<DateSerial>(std::clamp(first + offset, 0, 65534));
    item.text = in.Text(70);
    item.role = static_cast<GridRole>(in.Byte() % (static_cast<int>(GridRole::Legend) + 1));
    item.holiday = in.Bool();
    item.due = in.Bool();
    items.push_back(std::move(item));
  }

  const std::vector<GridLine> lines = output::LayMonth(items, request);
  const int lead = (WeekdayOf(first) + 6) % 7;
  const int weeks = (lead + length + 6) / 7;
  const int cell = std::max(4, (request.columns - 1) / 7 - 1);
  const std::size_t width = 7 * (cell + 1) + 1;
  std::string where = std::to_string(request.month.year) + "-" +
                      std::to_string(request.month.month) + " columns " +
                      std::to_string(request.columns) + " rows " + std::to_string(request.rows);
  FUZZ_CHECK(static_cast<int>(lines.size()) >= 4 + 2 * weeks, where);
  if (request.rows >= 4 + 2 * weeks)
    FUZZ_CHECK(static_cast<int>(lines.size()) <= request.rows, where);
  int week = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const GridLine& line = lines[n];
    if (n + 1 < lines.size()) FUZZ_CHECK(line.text.size() <= width, where);
    std::size_t next = 0;
    for (const output::GridRun& run : line.runs) {
      FUZZ_CHECK(run.begin == next && run.length > 0, where);
      next += run.length;
    }
    FUZZ_CHECK(next == line.text.size(), where);
    // A week's top line: the days of the month in their cells, in order.
    if (n >= 2 && (line.text[0] == '\xDA' || line.text[0] == '\xC3')) {
      for (int d = 0; d < 7; ++d) {
        const int day = week * 7 + d - lead + 1;
        const std::string segment = line.text.substr(1 + d * (cell + 1), cell);
        const bool numbered = segment.find_first_of("0123456789") != std::string::npos;
        FUZZ_CHECK(numbered == (day >= 1 && day <= length),
                   where + " week " + std::to_string(week));
        // Wide enough for the number and every mark.
        if (numbered && cell >= 8) {
          FUZZ_CHECK(std::stoi(segment.substr(segment.find_first_of("0123456789"))) == day, where);
        }
      }
      ++week;
    }
  }
  FUZZ_CHECK(week == weeks, where);
  CheckSpanMonths(in);
  return 0;
}
