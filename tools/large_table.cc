#include "tools/large_table.h"

#include <algorithm>
#include <vector>

#include "tools/table_writer.h"

namespace mkappdb {

namespace {

std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A stream of numbers drawn from one seed.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() { return Mix(state_++); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Whole percents of 1000 values: Chance(75) is true for 0 to 749.
  bool Chance(int percent) { return Below(1000) < percent * 10; }
  int Per1000() { return Below(1000); }

 private:
  std::uint64_t state_;
};

const char* const kActions[] = {"Meeting with", "Call",        "Lunch with", "Review with",
                                "Visit",        "Dinner with", "Interview",  "Write to"};
const char* const kPeople[] = {"Smith",  "Jones",  "Hansen", "Berg",         "Olsen",
                               "Miller", "Larsen", "Brown",  "J\x94rgensen", "M\x81ller"};
// The empty entry stands twice, so 2 of 7 picks add no tail. A hex escape takes in every hex digit
// behind it, so the letter after one must not be a to f.
const char* const kTails[] = {
    "", " about the budget", " re: contract", " at the office", " (bring notes)", " in K\x94ln",
    ""};
const char* const kSingles[] = {"Dentist",
                                "Board meeting",
                                "Haircut",
                                "Car service",
                                "Pay the rent",
                                "Flight to Z\x81rich",
                                "Caf\x82 with the team"};
const char* const kRepeatTexts[] = {"Team meeting",     "Gym",
                                    "Status report",    "Birthday",
                                    "Backup the files", "Choir practice"};
const char* const kToDoTexts[] = {"Order paper", "Renew passport", "File the invoices",
                                  "Book the hotel", "Answer the letters"};
constexpr int kNoteNames = 20;

template <typename T, std::size_t N>
const char* Pick(Draw& d, T (&list)[N]) {
  return list[d.Below(static_cast<int>(N))];
}

// k must be 0 to 99 to give two digits: 7 makes MEMO07.
std::string NoteName(int k) {
  return "MEMO" + std::string(1, static_cast<char>('0' + k / 10)) + static_cast<char>('0' + k % 10);
}

// Pads to five characters, so 9 and 0 give " 9:00", as wide as the "   -1" of rows without a time.
// A longer text would make 5 - size wrap around, so hours must stay below 100.
std::string StartText(int hour, int minute) {
  std::string s = std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute);
  return std::string(5 - s.size(), ' ') + s;
}

// One draw decides both marks, so a text gets at most one: 2% get the @, 1% the exclamation mark.
// The cut comes last because a mark can push the text past the field width.
std::string Decorate(Draw& d, std::string text) {
  int r = d.Per1000();
  if (r < 20)
    text = "@ " + text;
  else if (r < 30)
    text += " !";
  if (text.size() > kTextWidth) text.resize(kTextWidth);
  return text;
}

void OneTime(std::uint64_t seed, std::size_t i, std::int32_t date, Row& r) {
  static const int kDurations[] = {0, 15, 30, 45, 60, 60, 90, 120, 240};
  // Each row has its own stream made from the seed and its index, so row i does not depend on
  // which rows were asked for before it.
  Draw d(Mix(seed ^ (0x5bd1e995ull * (i + 1))));
  // The caller's row may still hold an earlier one, whose note would stay whenever no new note is
  // drawn.
  r = Row{};
  r.kind = 0;
  r.date = r.last_date = date;
  bool timed = d.Chance(75);
  r.start = timed ? StartText(7 + d.Below(13), 15 * d.Below(4)) : "   -1";
  r.duration = timed ? kDurations[d.Below(9)] : 0;
  r.mark = d.Chance(5) ? 1 : 0;
  r.type = 0;
  r.spare9 = 0;
  r.holiday = d.Chance(1) ? 1 : 0;
  r.confirmed = d.Chance(5) ? 0 : 1;
  std::string text =
      d.Chance(30) ? std::string(Pick(d, kSingles))
                   : std::string(Pick(d, kActions)) + " " + Pick(d, kPeople) + Pick(d, kTails);
  r.text = Decorate(d, text);
  if (d.Chance(3)) r.note = NoteName(d.Below(kNoteNames));
}

std::vector<Row> Repeats(Draw& d, long count, std::int32_t today) {
  static const int kTypes[] = {2, 2, 2, 2, 1, 3, 3, 4, 4, 5, 6};
  std::vector<Row> rows;
  for (long k = 0; k < count; ++k) {
    Row r;
    r.kind = 1;
    // Starts lie from 3650 days back to 364 ahead, and the end is 1 to 15 times 365 days later.
    r.date = today - 3650 + d.Below(4015);
    r.last_date = *r.date + 365 * (1 + d.Below(15));
    r.type = kTypes[d.Below(11)];
    bool timed = d.Chance(90);
    r.start = timed ? StartText(7 + d.Below(12), 30 * d.Below(2)) : "   -1";
    r.duration = timed ? 30 * (1 + d.Below(4)) : 0;
    r.mark = d.Chance(5) ? 1 : 0;
    r.spare9 = 0;
    r.holiday = 0;
    r.confirmed = 1;
    r.text = Pick(d, kRepeatTexts);
    rows.push_back(r);
  }
  return rows;
}

std::vector<Row> ToDos(Draw& d, long count, std::int32_t today) {
  std::vector<Row> rows;
  for (long k = 0; k < count; ++k) {
    Row r;
    r.kind = 2;
    r.date = r.last_date = today - 60 + d.Below(121);
    r.start = "   -1";
    r.duration = 0;
    r.mark = d.Below(3);
    r.type = d.Chance(10) ? 1 : 0;
    r.spare9 = 0;
    r.holiday = 0;
    r.confirmed = 1;
    r.text = Decorate(d, Pick(d, kToDoTexts));
    rows.push_back(r);
  }
  return rows;
}

std::vector<Row> Sorted(const std::vector<Row>& rows) {
  std::vector<Row> out;
  for (std::size_t i : KeyOrder(rows)) out.push_back(rows[i]);
  return out;
}

}  // namespace

int LargeBlockKib(long rows, const TableOptions& table) {
  TableOptions o = table;
  // The division rounds up to whole blocks. Doubling stops at 32 even when the rows would still
  // need more blocks.
  while (o.block_kib < 32 && (rows + RecordsPerBlock(o) - 1) / RecordsPerBlock(o) > 65535)
    o.block_kib = std::min(32, o.block_kib * 2);
  return o.block_kib;
}

Status WriteLargeFolder(const LargeOptions& large, TableOptions table, const std::string& dir) {
  if (large.rows < kLargeMin || large.rows > kLargeMax) {
    return {ErrorCode::BadArgument, "--large takes 10000 to 2000000 rows"};
  }
  // A table with a fill keeps the block size it was given.
  if (large.choose_block && table.fill.empty()) table.block_kib = LargeBlockKib(large.rows, table);
  Draw d(large.seed);
  const long repeats = std::min(300L, large.rows / 40), todos = std::min(200L, large.rows / 50);
  const std::size_t one_time = static_cast<std::size_t>(large.rows - repeats - todos);
  std::vector<std::int32_t> dates(one_time);
  // The first possible day is today - 9131; the last is 10956 days later, today + 1825, which is 5
  // times 365.
  const std::int32_t from = large.today - 25 * 365 - 6, span = 30 * 365 + 7;
  for (std::int32_t& date : dates) date = from + d.Below(span);
  std::sort(dates.begin(), dates.end());
  std::vector<Row> repeat_rows = Sorted(Repeats(d, repeats, large.today));
  std::vector<Row> todo_rows = Sorted(ToDos(d, todos, large.today));
  const std::uint64_t seed = d.Next();
  RowSource source{static_cast<std::size_t>(large.rows), [&](std::size_t i, Row& row) {
                     if (i < one_time)
                       OneTime(seed, i, dates[i], row);
                     else if (i < one_time + repeat_rows.size())
                       row = repeat_rows[i - one_time];
                     else
                       row = todo_rows[i - one_time - repeat_rows.size()];
                   }};
  if (Status s = WriteTable(table, source, dir); !s.ok()) return s;
  for (int k = 0; k < kNoteNames; ++k) {
    std::string text = "Memo " + std::to_string(k) + "\r\nSee the file for the details.\r\n";
    if (Status s = SaveFile(dir + "/" + NoteName(k) + ".TPN", text); !s.ok()) return s;
  }
  return {};
}

}  // namespace mkappdb
