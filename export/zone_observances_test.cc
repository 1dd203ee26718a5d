/*
 * Tests the path from a TZ string to calendar text in stages: parsing a rule and placing its
 * changes in a year, reading a zone file, and writing the VTIMEZONE. Most zones here are built in
 * memory from a rule alone; the zone file test reads the system's database and is skipped where
 * that is absent.
 */
#include "export/zone_observances.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "export/zone_file.h"
#include "export/zone_rule.h"
#include "testing/files.h"

namespace agendo::exporting {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// 00:00 UTC of a date.
std::int64_t Utc(int year, int month, int day) { return DaysFromCivil(year, month, day) * 86400; }

// A toDaylight of 0 marks a rule without daylight time, for which no changes are expected and
// `daylight` is not compared. For texts that must be refused, only `valid` counts.
struct RuleCase {
  std::string text;
  bool valid;
  std::int32_t standard, daylight;
  int year;
  std::int64_t toDaylight, toStandard;  // UTC instants of that year's changes
};

TEST(ZoneRule, TzStringsAndTheirChanges) {
  // In the first row, 02:00 on 30 March at +3600 is 01:00 UTC, and 03:00 on 26 October at +7200 is
  // 01:00 UTC too, hence 3600 in both. In the J60,300 row of leap year 2024, J60 skips 29 February
  // and is 1 March, while the zero-based 300 counts it and is 27 October.
  const RuleCase cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", true, 3600, 7200, 2025, Utc(2025, 3, 30) + 3600,
       Utc(2025, 10, 26) + 3600},
      // Half an hour of summer time, in the southern spring.
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", true, 37800, 39600, 2040,
       Utc(2040, 10, 7) + 2 * 3600 - 37800, Utc(2040, 4, 1) + 2 * 3600 - 39600},
      // Dublin: summer time is standard, winter GMT the daylight time.
      {"IST-1GMT0,M10.5.0,M3.5.0/1", true, 3600, 0, 2025, Utc(2025, 10, 26) + 3600,
       Utc(2025, 3, 30) + 3600},
      // Changes outside the day: 26:00 on a Thursday, -1:00 on a Sunday.
      {"IST-2IDT,M3.4.4/26,M10.5.0", true, 7200, 10800, 2025, Utc(2025, 3, 28),
       Utc(2025, 10, 26) + 2 * 3600 - 10800},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", true, -7200, -3600, 2025, Utc(2025, 3, 30) + 3600,
       Utc(2025, 10, 26) + 3600},
      {"EST5EDT", true, -18000, -14400, 2025, Utc(2025, 3, 9) + 7 * 3600,
       Utc(2025, 11, 2) + 6 * 3600},
      {"<+0330>-3:30", true, 12600, 0, 2025, 0, 0},
      {"XXX0YYY,J60,300/3", true, 0, 3600, 2024, Utc(2024, 3, 1) + 2 * 3600,
       Utc(2024, 10, 27) + 2 * 3600},
      {"", false, 0, 0, 0, 0, 0},
      {"CE-1", false, 0, 0, 0, 0, 0},
      {"CET-1CEST,M13.1.0,M10.5.0", false, 0, 0, 0, 0, 0},
      {"CET-1CEST,M3.5.0", false, 0, 0, 0, 0, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/168", false, 0, 0, 0, 0, 0},
      {"<+03-3", false, 0, 0, 0, 0, 0},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.text);
    ZoneRule rule;
    const bool parsed = ParseZoneRule(c.text, rule);
    EXPECT_EQ(parsed, c.valid);
    if (!parsed || !c.valid) continue;
    EXPECT_EQ(rule.standardOffset, c.standard);
    const std::vector<OffsetChange> changes = ChangesInYear(rule, c.year);
    if (c.toDaylight == 0) {
      EXPECT_TRUE(changes.empty());
      continue;
    }
    EXPECT_EQ(rule.daylightOffset, c.daylight);
    EXPECT_EQ(changes.size(), 2u);
    // EXPECT_EQ does not stop the test, so a wrong count skips the rest of this row and the other
    // rows still run.
    if (changes.size() != 2u) continue;
    for (const OffsetChange& change : changes)
      EXPECT_EQ(change.at, change.daylight ? c.toDaylight : c.toStandard);
  }
}

TEST(ZoneFile, EveryCutIsAnError) {
  const std::string bytes = agendo::testing::ReadWholeFile("/usr/share/zoneinfo/Europe/Dublin");
  if (bytes.empty()) GTEST_SKIP() << "no zone database";
  ZoneFile zone;
  ASSERT_TRUE(ReadZoneFile(bytes, "Europe/Dublin", zone).ok());
  EXPECT_EQ(zone.rule, "IST-1GMT0,M10.5.0,M3.5.0/1");
  // Runs over all proper prefixes, from no bytes to one byte short of the whole, so a cut inside
  // the footer must be noticed as well as one in the headers or data.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const Status cut = ReadZoneFile(std::string_view(bytes).substr(0, size), "Europe/Dublin", zone);
    ASSERT_FALSE(cut.ok()) << size;
    EXPECT_THAT(cut.message(), HasSubstr("Zone File Europe/Dublin: "));
  }
}

// A zone of one rule and no transitions, as a slim zone file may be.
ZoneFile RuleOnly(const std::string& rule, std::int32_t offset) {
  ZoneFile z;
  // The name STD does not show in the output of a rule that parses: the rule's changes in 1899 set
  // the state at the start of the span, or, without daylight time, its one name is taken directly.
  z.types = {{offset, false, "STD"}};
  z.rule = rule;
  return z;
}

TEST(Vtimezone, RulesAsRrulesOrDates) {
  ZoneChanges changes;
  ASSERT_TRUE(ZoneChangesOf(RuleOnly("CET-1CEST,M3.5.0,M10.5.0/3", 3600), "z", changes).ok());
  // Every change in the span comes from the rule, so the two RRULEs cover them all and no RDATE is
  // left. The first onset is the last Sunday of March 1900, the 25th, in the local time before the
  // change; week 5 of the rule turns into -1SU.
  const std::string yearly = VtimezoneText(changes, "z");
  EXPECT_THAT(yearly, HasSubstr("TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                                "DTSTART:19000325T020000\r\n"
                                "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"));
  EXPECT_THAT(yearly, Not(HasSubstr("RDATE")));

  // 26:00 is no time of an RRULE's day: each change is a date of its own,
  // none after the span.
  ASSERT_TRUE(ZoneChangesOf(RuleOnly("IST-2IDT,M3.4.4/26,M10.5.0", 7200), "z", changes).ok());
  const std::string dated = VtimezoneText(changes, "z");
  EXPECT_THAT(dated, Not(HasSubstr("RRULE")));
  // The fourth Thursday of March 1900 is the 22nd, and 26:00 on it is 02:00 on the 23rd. In 1901
  // it is the 28th, which gives the 29th.
  EXPECT_THAT(dated, HasSubstr("DTSTART:19000323T020000\r\nRDATE:19010329T020000\r\nRDATE:"));
  EXPECT_THAT(dated, HasSubstr("\r\nRDATE:20781030T020000\r\nEND:STANDARD\r\n"));
  // The rule's changes are worked out for 2079 as well, but the span ends on 2 January, before the
  // first of them.
  EXPECT_THAT(dated, Not(HasSubstr("2079")));

  // Dublin's daylight time behind standard time is labelled STANDARD.
  ASSERT_TRUE(ZoneChangesOf(RuleOnly("IST-1GMT0,M10.5.0,M3.5.0/1", 3600), "z", changes).ok());
  EXPECT_THAT(VtimezoneText(changes, "z"),
              HasSubstr(
                  "BEGIN:STANDARD\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\nTZNAME:GMT\r\n"));

  // A rule that names the day daylight time starts must also name the day it ends.
  EXPECT_FALSE(ZoneChangesOf(RuleOnly("CET-1CEST,M3.5.0", 3600), "z", changes).ok());
  // With neither transitions nor daylight time, the rule's single offset holds for the whole span.
  ASSERT_TRUE(ZoneChangesOf(RuleOnly("UTC0", 0), "z", changes).ok());
  EXPECT_TRUE(IsUtcThroughout(changes));
}

}  // namespace
}  // namespace agendo::exporting
