/*
 * Feeds description text to the parser and compares the Folder it fills, or the error it returns,
 * with expected values. Parse fixes today at 1996-05-04 and the source name at desc, so relative
 * dates and error prefixes are predictable. Tests that loop over description lines use a new
 * Folder for each case, because parsing adds to what is there. Show flattens a row into one
 * string, so a mismatch prints all 13 fields together.
 */
#include "tools/description.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/test_support.h"

namespace mkappdb {
namespace {

using testing::Succeeded;

const std::int32_t kToday = ParadoxDay(1996, 5, 4);

// Blank prints as ~ so that an expected row tells it apart from 0; ShowDate puts # before a day
// number, as in the description's raw form.
std::string Show(const Short& v) { return v ? std::to_string(*v) : "~"; }
std::string ShowDate(const Date& v) { return v ? "#" + std::to_string(*v) : "~"; }

// A row as one line: the 13 fields in order, '|' between them.
std::string Show(const Row& r) {
  std::ostringstream s;
  s << Show(r.kind) << "|" << ShowDate(r.date) << "|" << r.start << "|" << Show(r.duration) << "|"
    << r.spare5 << "|" << ShowDate(r.last_date) << "|" << Show(r.mark) << "|" << Show(r.type) << "|"
    << Show(r.spare9) << "|" << Show(r.holiday) << "|" << Show(r.confirmed) << "|" << r.text << "|"
    << r.note;
  return s.str();
}

std::string Day(std::int32_t offset) { return "#" + std::to_string(kToday + offset); }

Status Parse(const std::string& text, Folder& folder) {
  return ParseDescription(text, ParseContext{kToday, "desc"}, folder);
}

TEST(Description, ItemsGiveRows) {
  struct Case {
    std::string line, row;
  };
  const std::string T = Day(0);
  const Case cases[] = {
      {"appt | +0 | 9:30 | 90 | A | Dentist | DENT",
       "0|" + T + "| 9:30|90||" + T + "|1|0|0|0|1|Dentist|DENT"},
      {"appt | 1995-01-05 | -", "0|#728298|   -1|0||#728298|0|0|0|0|1||"},
      {"APPT|-10|14:05|~|h?|x", "0|" + Day(-10) + "|14:05|~||" + Day(-10) + "|0|0|0|1|0|x|"},
      {R"(appt | #5 | "09:3" | 0 | - | "  two  blanks " |)",
       "0|#5|09:3|0||#5|0|0|0|0|1|  two  blanks |"},
      {R"(appt | today | ~ | 5 | | Caf\x82\x01 \| pipe\x20)",
       "0|" + T + "||5||" + T + "|0|0|0|0|1|Caf\x82\x01 | pipe |"},
      {"repeat | -14 | +300 | weekly | 10:30 | 60 | A | Team | TEAM",
       "1|" + Day(-14) + "|10:30|60||" + Day(300) + "|1|2|0|0|1|Team|TEAM"},
      {"repeat | 1992-01-06 | 1992-03-31 | weekday | -", "1|#727203|   -1|0||#727288|0|6|0|0|1||"},
      {"repeat | +1 | ~ | 9 | 8:00", "1|" + Day(1) + "| 8:00|0||~|0|9|0|0|1||"},
      {"todo | +2 | M | ?X | Order paper @ | PAPER",
       "2|" + Day(2) + "|   -1|0||" + Day(2) + "|1|1|0|0|0|Order paper @|PAPER"},
      {"todo | -30 | L", "2|" + Day(-30) + "|   -1|0||" + Day(-30) + "|2|0|0|0|1||"},
      {"todo | +1 | 7 | H", "2|" + Day(1) + "|   -1|0||" + Day(1) + "|7|0|0|1|1||"},
      {"todo | +1", "2|" + Day(1) + "|   -1|0||" + Day(1) + "|0|0|0|0|1||"},
      {"row | 3 | ~ | ~ | ~ | | ~ | ~ | ~ | ~ | ~ | ~ | |", "3|~||~||~|~|~|~|~|~||"},
      {"row|0|2000-02-29|12:00|-1|Q|2000-03-01|1|2|3|4|5|text|NOTE",
       "0|#730179|12:00|-1|Q|#730180|1|2|3|4|5|text|NOTE"},
  };
  for (const Case& c : cases) {
    Folder folder;
    ASSERT_TRUE(Succeeded(Parse(c.line, folder))) << c.line;
    ASSERT_EQ(folder.rows.size(), 1u) << c.line;
    EXPECT_EQ(Show(folder.rows[0]), c.row) << c.line;
  }
}

TEST(Description, DatesAreAbsoluteRelativeOrRaw) {
  EXPECT_EQ(ParadoxDay(1996, 5, 4), 728783);
  EXPECT_EQ(ParadoxDay(1900, 1, 1), kParadoxDay1900);
  EXPECT_EQ(ParadoxDay(1, 1, 1), 1);
  struct Case {
    const char* text;
    Date date;
  };
  const Case cases[] = {{"2078-12-31", kParadoxDay1900 + 65378},
                        {"+3", kToday + 3},
                        {"-10", kToday - 10},
                        {"0", kToday},
                        {"today", kToday},
                        {"#-7", -7},
                        {"~", std::nullopt},
                        {"2000-02-29", 730179}};
  for (const Case& c : cases) {
    // A start value that no case expects: it shows that ~ really clears the date and that the
    // other cases store one.
    Date date = 12345;
    EXPECT_TRUE(Succeeded(ParseDateValue(c.text, kToday, date))) << c.text;
    EXPECT_EQ(date, c.date) << c.text;
  }
  // 1999 is not a leap year, the next two are not 10 characters long, 3 has no sign, + and # have
  // no number, and +1x has text after it.
  for (const char* bad : {"1999-02-29", "1996-5-04", "96-05-04", "3", "+", "#", "", "+1x"}) {
    Date date;
    EXPECT_FALSE(ParseDateValue(bad, kToday, date).ok()) << bad;
  }
}

TEST(Description, CommentsBlankLinesAndCrLf) {
  Folder folder;
  ASSERT_TRUE(Succeeded(
      Parse("# a comment\r\n\r\n   \n  # indented | comment\nappt | 0 | - | 0 | | x\r\n", folder)));
  ASSERT_EQ(folder.rows.size(), 1u);
  // SplitFields trims just spaces and tabs, so a CR left on the line would show up here as part of
  // the text.
  EXPECT_EQ(folder.rows[0].text, "x");
}

TEST(Description, NotesAndTasks) {
  Folder folder;
  ASSERT_TRUE(
      Succeeded(Parse("note | DENT | Bring the X-rays\n"
                      "note | MEET\n"
                      "noteraw | DENT | no end\\x1A\n"
                      "note | DENT | \"  indented\"\n"
                      "task | Call the printer man | 1996-05-07 | OFFICE | A\n"
                      "tasknote | Number is on\n"
                      "tasknote | the invoice\n"
                      "task | Done one | #0 | | -\n"
                      "task | Raw | +0\n"
                      "taskraw | \\x1Aafter\n",
                      folder)));
  // Four lines give two notes: lines with the same name add to one, even with MEET between them.
  ASSERT_EQ(folder.notes.size(), 2u);
  EXPECT_EQ(folder.notes[0].name, "DENT");
  // note ends its text with CR LF and noteraw adds nothing, so the indented text follows byte 26
  // directly. The quotes kept its leading blanks.
  EXPECT_EQ(folder.notes[0].bytes, "Bring the X-rays\r\nno end\x1A  indented\r\n");
  EXPECT_EQ(folder.notes[1].bytes, "\r\n");
  ASSERT_EQ(folder.tasks.size(), 3u);
  EXPECT_TRUE(folder.write_task_file);
  const Task& t = folder.tasks[0];
  EXPECT_EQ(t.text, "Call the printer man");
  // Three days after kToday: 728783 + 3 - 693596 = 35190.
  EXPECT_EQ(t.due, 35190);  // 7 May 1996 as a DateSerial
  EXPECT_EQ(t.label, "OFFICE");
  EXPECT_EQ(t.status, 'A');
  EXPECT_EQ(t.note, "Number is on\r\nthe invoice\r\n");
  EXPECT_FALSE(t.raw_note);
  // For a task, #0 is a raw DateSerial, so 693596 is not subtracted as it is for +0 below.
  EXPECT_EQ(folder.tasks[1].due, 0);
  EXPECT_EQ(folder.tasks[1].status, '-');
  EXPECT_EQ(folder.tasks[2].status, ' ');
  EXPECT_EQ(folder.tasks[2].due, kToday - kParadoxDay1900);
  // The literal is in two parts because C++ would read the a and f of "after" as more hex digits;
  // the description's \x takes exactly two.
  EXPECT_EQ(folder.tasks[2].note,
            "\x1A"
            "after");
  EXPECT_TRUE(folder.tasks[2].raw_note);
}

TEST(Description, TableSettings) {
  Folder folder;
  ASSERT_TRUE(
      Succeeded(Parse("table | index=no | sort=0xB7 | codepage=865 | block=4 | version=4 | "
                      "fill=3,1 | name=app.db | pxblock=8\n",
                      folder)));
  const TableOptions& o = folder.table;
  EXPECT_FALSE(o.write_index);
  EXPECT_EQ(o.sort_order, 0xB7);
  EXPECT_EQ(o.code_page, 865);
  EXPECT_EQ(o.block_kib, 4);
  EXPECT_EQ(o.index_block_kib, 8);
  EXPECT_EQ(o.version, 4);
  EXPECT_EQ(o.fill, (std::vector<int>{3, 1}));
  EXPECT_EQ(o.name, "app.db");
  EXPECT_FALSE(folder.write_task_file);
  ASSERT_TRUE(Succeeded(ApplySetting("tasks=TODO.RTM", folder)));
  EXPECT_TRUE(folder.write_task_file);
  EXPECT_EQ(folder.task_file, "TODO.RTM");
}

TEST(Description, ErrorsNameTheLine) {
  struct Case {
    std::string line, message;
  };
  // Several cases sit just past a limit: 61 bytes of text for 60, 51 for 50, a label of 11 for 10.
  // The tasknote of 364 bytes is too long because its CR LF brings it to 366, with 364 allowed
  // before byte 26.
  const Case cases[] = {
      {"appt | 1995-02-29 | -", "date '1995-02-29'"},
      {"appt | +1 | 930", "start '930'"},
      {"appt | +1 | \"123456\"", "longer than 5"},
      {"appt | +1 | 9:30 | abc", "'abc' is not a number"},
      {"appt | +1 | 9:30 | 40000", "-32768 to 32767"},
      {"appt | +1 | 9:30 | 0 | Z", "mark 'Z'"},
      {"todo | +1 | H | A", "mark 'A'"},
      {"appt | +1 | - | 0 | X", "mark 'X'"},
      {"appt | +1 | 9:30 | 0 | | " + std::string(61, 'x'), "61 bytes, at most 60"},
      {"appt | +1 | 9:30 | 0 | | x | LONGNAME9", "note name"},
      {"appt | +1", "takes 2 to 6 fields, not 1"},
      {"row | 1 | 2", "takes 13 fields, not 2"},
      {"meeting | +1", "unknown item"},
      {"appt | +1 | \"9:30", "quote not closed"},
      {"appt | +1 | \"9:30\" x", "text after a closing quote"},
      {"appt | +1 | - | 0 | | bad \\q", "unknown escape"},
      {"appt | +1 | - | 0 | | \\x4", "two hex digits"},
      {"repeat | +1 | +2 | fortnightly | -", "'fortnightly' is not a number"},
      {"tasknote | x", "no task line"},
      {"task | t | 1899-12-31", "outside 1900-2079"},
      {"task | t | #65536", "0 to 65535"},
      {"task | t | +0 | | AB", "more than one character"},
      {"task | " + std::string(51, 't') + " | +0", "at most 50"},
      {"task | t | +0 | LABEL67890X", "at most 10"},
      {"task | t | +0\ntasknote | " + std::string(364, 'n'), "at most 364"},
      {"table | block=64", "bad setting 'block=64'"},
      {"table | version=5", "bad setting"},
      {"table | colour=red", "unknown setting 'colour'"},
      {"table | name=../x", "bad setting"},
      {"note | a/b | x", "plain file name"},
  };
  for (const Case& c : cases) {
    Folder folder;
    const Status failed = Parse("# first line\n\n" + c.line, folder);
    const std::string& error = failed.message();
    EXPECT_FALSE(failed.ok()) << c.line;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.line << "\n" << error;
    bool second_line = c.line.find('\n') != std::string::npos;
    // rfind with position 0 looks at the start alone, so the error must begin with the source and
    // line.
    EXPECT_EQ(error.rfind(second_line ? "desc:4: " : "desc:3: ", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace mkappdb
