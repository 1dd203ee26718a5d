#include "collect/repeats.h"

#include "collect/row_values.h"
#include "collect/search.h"

namespace agendo {

bool RepeatStepOf(RepeatType repeatType, RepeatStep& step) {
  switch (repeatType) {
    case RepeatType::Daily: step = {1, 0, 0, false}; return true;
    case RepeatType::Weekly: step = {7, 0, 0, false}; return true;
    case RepeatType::Monthly: step = {0, 1, 0, false}; return true;
    case RepeatType::Yearly: step = {0, 0, 1, false}; return true;
    case RepeatType::Fortnightly: step = {14, 0, 0, false}; return true;
    case RepeatType::MonthlyWeekday: step = {0, 1, 0, true}; return true;
    default: return false;
  }
}

void ExpandRepeat(Gathering& c, const RowFields& row) {
  if (!c.repeatsAnnounced) {
    c.repeatsAnnounced = true;
    c.messages.Progress(c.setup.settings.IdString.Get() + ": AGENDO Repeats being processed ....");
  }
  RepeatSeries s;
  s.RepeatStart = RowDate(c, row.Date);
  s.RepeatDay = DmyFromDate(s.RepeatStart).day;
  s.RepeatWeekday = WeekdayOf(s.RepeatStart) + 1;
  s.RepeatEnd = RowDate(c, row.LastDate);

  // "   -1" and any other text that is not a time give NoTime: 00:00 with
  // seconds 56 and no end time.
  AppointmentEntry& t = s.RepeatTemplate;
  SetRowTimes(t, row);
  const Hms hms = HmsFromTime(t.Start);
  s.hour = hms.hour;
  s.minute = hms.minute;
  std::uint8_t marks = FlagRepeat;
  t.Note = RowNote(c, row, marks);
  t.Marks = static_cast<std::uint8_t>(marks | MarkFlags(row));
  t.Text.Set(PadText(row.Description, 65));

  RepeatStep step;
  if (!RepeatStepOf(row.RepeatType, step)) return;
  if (c.setup.options.BeginDate <= s.RepeatEnd && c.setup.options.EndDate >= s.RepeatStart) {
    GenerateOccurrences(c, s, step);
  }
}

void GenerateOccurrences(Gathering& c, RepeatSeries& s, const RepeatStep& step) {
  const RunOptions& o = c.setup.options;
  c.currentDate = s.RepeatStart;
  s.OccurrenceValid = true;
  while (c.currentDate < o.BeginDate) {
    s.OccurrenceValid = true;
    AdvanceOccurrence(c, s, step);
  }
  if (c.currentDate > s.RepeatEnd) return;
  if (o.SearchMode && !MatchesSearch(c, s.RepeatTemplate)) return;
  // NoDate ends the series, also when EndDate has run on to that value
  // (a span reaching past 2078).
  while (c.currentDate != NoDate && c.currentDate <= o.EndDate) {
    // A month without the weekday has no occurrence, so nothing to count
    // when the array is full either.
    if (s.OccurrenceValid) {
      if (AppointmentEntry* e = c.items.entries.TakeEntry()) {  // else counted as skipped
        *e = s.RepeatTemplate;
        e->Stamp = PackDateTime(c.currentDate, s.hour, s.minute, 56);
        e->Date = c.currentDate;
      }
    }
    s.OccurrenceValid = true;
    AdvanceOccurrence(c, s, step);
    if (c.currentDate > s.RepeatEnd) break;
  }
}

DateSerial NextOccurrence(DateSerial current, RepeatSeries& s, const RepeatStep& step) {
  const int notedDay = DmyFromDate(current).day;
  DateSerial next = ShiftDate(current, step.days, step.months, step.years);
  if (step.months != 0 && DmyFromDate(next).day != notedDay) {
    // The month reached is too short for the day: the weekday rule stays in
    // it (its week is found below), otherwise that month is passed over.
    next = step.weekdayRule ? ShiftDateClamped(current, 1, step.years)
                            : ShiftDate(current, step.days, 2, step.years);
  }
  // Shifting works in 16 bits: past 2078 it gives NoDate, a day number no
  // date has, or one that wrapped round to 1900. All of them end the series.
  if (!DateIsValid(next) || next <= current) return NoDate;
  if (!step.weekdayRule) return next;

  const Dmy dmy = DmyFromDate(next);
  const DateSerial first = DateFromDmy(1, dmy.month, dmy.year);
  int offset = ((s.RepeatWeekday - (WeekdayOf(first) + 1)) % 7 + 7) % 7;
  offset += 7 * ((s.RepeatDay - 1) / 7);
  if (offset >= MonthLength(dmy.month, dmy.year)) {
    s.OccurrenceValid = false;
    offset -= 7;
  }
  return ShiftDate(first, offset, 0, 0);
}

void AdvanceOccurrence(Gathering& c, RepeatSeries& s, const RepeatStep& step) {
  c.currentDate = NextOccurrence(c.currentDate, s, step);
}

std::vector<DateSerial> SeriesDates(DateSerial first, DateSerial last, RepeatType repeatType) {
  std::vector<DateSerial> dates;
  RepeatStep step;
  if (!RepeatStepOf(repeatType, step) || !DateIsValid(first)) return dates;
  RepeatSeries s;
  s.RepeatStart = first;
  s.RepeatDay = DmyFromDate(first).day;
  s.RepeatWeekday = WeekdayOf(first) + 1;
  for (DateSerial d = first; d != NoDate && d <= last;) {
    if (s.OccurrenceValid) dates.push_back(d);
    s.OccurrenceValid = true;
    d = NextOccurrence(d, s, step);
  }
  return dates;
}

}  // namespace agendo
