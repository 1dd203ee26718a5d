#include "export/zone_observances.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace agendo::exporting {
namespace {

int YearOf(std::int64_t at) {
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(at >= 0 ? at / 86400 : -((-at + 86399) / 86400), year, month, day);
  return static_cast<int>(year);
}

// A local date-time, YYYYMMDDTHHMMSS.
std::string LocalTime(std::int64_t at, std::int32_t offset) {
  const std::int64_t local = at + offset;
  const std::int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const std::int64_t seconds = local - days * 86400;
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02d%02dT%02d%02d%02d", static_cast<long long>(year),
                month, day, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  return text;
}

// A UTC offset, +HHMM, or +HHMMSS when it has seconds.
std::string Offset(std::int32_t offset) {
  const std::int32_t a = std::abs(offset);
  char text[16];
  if (a % 60 != 0)
    std::snprintf(text, sizeof text, "%c%02d%02d%02d", offset < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60, a % 60);
  else
    std::snprintf(text, sizeof text, "%c%02d%02d", offset < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return text;
}

std::string Head(bool daylight, const std::string& name, std::int32_t from, std::int32_t to) {
  std::string text = daylight ? "BEGIN:DAYLIGHT\r\n" : "BEGIN:STANDARD\r\n";
  text += "TZOFFSETFROM:" + Offset(from) + "\r\nTZOFFSETTO:" + Offset(to) + "\r\n";
  if (!name.empty()) text += "TZNAME:" + name + "\r\n";
  return text;
}

std::string Tail(bool daylight) { return daylight ? "END:DAYLIGHT\r\n" : "END:STANDARD\r\n"; }

// The RRULE of a change of the closing rule; empty when its day is none.
std::string YearlyRule(const RuleDay& d) {
  static const char* const kDays[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  if (d.kind != RuleDay::MonthWeekDay || d.time < 0 || d.time >= 86400) return {};
  return "FREQ=YEARLY;BYMONTH=" + std::to_string(d.month) +
         ";BYDAY=" + (d.week == 5 ? std::string("-1") : std::to_string(d.week)) + kDays[d.weekday];
}

}  // namespace

Status ZoneChangesOf(const ZoneFile& zone, const std::string& name, ZoneChanges& out) {
  ZoneChanges z;
  if (!zone.rule.empty() && !ParseZoneRule(zone.rule, z.rule))
    return {ErrorCode::Damaged, "Zone File " + name + ": no TZ string: " + zone.rule};
  if (zone.rule.empty()) z.rule = {};  // the last type holds from its transition on

  std::vector<OffsetChange> all;
  const LocalTimeType* before = &zone.types[0];
  for (const ZoneTransition& t : zone.transitions) {
    const LocalTimeType& after = zone.types[t.type];
    all.push_back({t.at, before->utoff, after.utoff, after.isdst, after.name});
    before = &after;
  }
  const std::int64_t ruleFrom =
      zone.transitions.empty() ? ZoneSpanBegin - 366 * 86400 : zone.transitions.back().at;
  if (z.rule.HasDaylight()) {
    for (int year = std::max(YearOf(ruleFrom), 1898); year <= 2079; ++year)
      for (const OffsetChange& c : ChangesInYear(z.rule, year))
        if (c.at > ruleFrom) all.push_back(c);
  } else if (zone.transitions.empty() && !zone.rule.empty()) {
    before = nullptr;  // the rule's one offset throughout
    z.firstOffset = z.rule.standardOffset;
    z.firstName = z.rule.standardName;
  }
  if (before != nullptr) {
    z.firstOffset = zone.types[0].utoff;
    z.firstDaylight = zone.types[0].isdst;
    z.firstName = zone.types[0].name;
  }
  // In order of time: a rule's change may land past the next year's, and
  // leap seconds taken off may reorder close transitions; of two at one
  // instant the later holds.
  std::stable_sort(all.begin(), all.end(),
                   [](const OffsetChange& a, const OffsetChange& b) { return a.at < b.at; });
  for (const OffsetChange& c : all) {
    if (!z.changes.empty() && c.at == z.changes.back().at) z.changes.pop_back();
    if (c.at <= ZoneSpanBegin) {
      z.firstOffset = c.to;
      z.firstDaylight = c.daylight;
      z.firstName = c.name;
      continue;
    }
    if (c.at > ZoneSpanEnd) break;
    const std::int32_t offset = z.changes.empty() ? z.firstOffset : z.changes.back().to;
    if (c.to == offset) continue;
    z.changes.push_back(c);
    z.changes.back().from = offset;
  }
  // The rule's RRULEs start at the earliest change from which on every
  // change is one the rule gives, the zone file's own ones too.
  std::map<std::int64_t, OffsetChange> given;
  if (z.rule.HasDaylight())
    for (int year = 1898; year <= 2079; ++year)
      for (const OffsetChange& c : ChangesInYear(z.rule, year)) given[c.at] = c;
  // Walked back change by change: a year the zone file leaves out stops it.
  z.ruleFirst = z.changes.size();
  auto next = given.upper_bound(ZoneSpanEnd);
  while (z.ruleFirst > 0 && next != given.begin()) {
    const OffsetChange& c = z.changes[z.ruleFirst - 1];
    const OffsetChange& g = (--next)->second;
    if (g.at != c.at || g.from != c.from || g.to != c.to || g.name != c.name) break;
    z.changes[--z.ruleFirst].daylight = g.daylight;
  }
  out = std::move(z);
  return {};
}

bool IsUtcThroughout(const ZoneChanges& z) { return z.firstOffset == 0 && z.changes.empty(); }

std::string VtimezoneText(const ZoneChanges& z, const std::string& tzid) {
  std::string text = "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n";
  text += Head(z.firstDaylight, z.firstName, z.firstOffset, z.firstOffset);
  text += "DTSTART:18991230T000000\r\n" + Tail(z.firstDaylight);

  // The rule's changes as two RRULEs when both of its days are RRULE days
  // and its changes keep to its own offsets.
  std::size_t ruled = z.changes.size();
  const std::string toDaylight = YearlyRule(z.rule.toDaylight);
  const std::string toStandard = YearlyRule(z.rule.toStandard);
  const auto ruleStart = z.changes.begin() + static_cast<std::ptrdiff_t>(z.ruleFirst);
  auto firstOf = [&](bool daylight) {
    return std::find_if(ruleStart, z.changes.end(),
                        [daylight](const OffsetChange& c) { return c.daylight == daylight; });
  };
  if (!toDaylight.empty() && !toStandard.empty() && firstOf(true) != z.changes.end() &&
      firstOf(false) != z.changes.end())
    ruled = z.ruleFirst;

  // Daylight time behind standard time (Dublin's winter GMT, Morocco's
  // Ramadan) is labelled the other way round, STANDARD for the lower
  // offset: readers that take DAYLIGHT as the time ahead then get it right.
  std::vector<bool> label(z.changes.size());
  bool behind = false, wasDaylight = z.firstDaylight;
  for (std::size_t i = 0; i < z.changes.size(); ++i) {
    const OffsetChange& c = z.changes[i];
    if (c.daylight) {
      behind = c.to < c.from && (!wasDaylight || behind);
      label[i] = !behind;
    } else {
      label[i] = behind;
      behind = false;
    }
    wasDaylight = c.daylight;
  }

  using Key = std::tuple<bool, std::int32_t, std::int32_t, std::string>;
  std::vector<Key> order;
  std::map<Key, std::vector<const OffsetChange*>> groups;
  for (std::size_t i = 0; i < ruled; ++i) {
    const OffsetChange& c = z.changes[i];
    const Key key{label[i], c.from, c.to, c.name};
    auto& group = groups[key];
    if (group.empty()) order.push_back(key);
    group.push_back(&c);
  }
  for (const Key& key : order) {
    const auto& group = groups[key];
    const OffsetChange& first = *group.front();
    text += Head(std::get<0>(key), first.name, first.from, first.to);
    text += "DTSTART:" + LocalTime(first.at, first.from) + "\r\n";
    // One value a line: python3-vobject (Radicale's parser) keeps only the
    // first of a list.
    for (std::size_t i = 1; i < group.size(); ++i)
      text += "RDATE:" + LocalTime(group[i]->at, group[i]->from) + "\r\n";
    text += Tail(std::get<0>(key));
  }
  if (ruled < z.changes.size()) {
    for (bool daylight : {true, false}) {
      const auto c = firstOf(daylight);
      const bool labelled = label[static_cast<std::size_t>(c - z.changes.begin())];
      text += Head(labelled, c->name, c->from, c->to);
      text += "DTSTART:" + LocalTime(c->at, c->from) + "\r\n";
      text += "RRULE:" + (daylight ? toDaylight : toStandard) + "\r\n";
      text += Tail(labelled);
    }
  }
  return text + "END:VTIMEZONE\r\n";
}

}  // namespace agendo::exporting
