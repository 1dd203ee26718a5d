// Repeating appointments (row kind 1): one row with a first date, a last
// date and a repeat type is listed on every day of the span on which it
// falls, each occurrence a copy of one template entry.
//
// Repeat types and their step from one occurrence to the next:
//   1 daily, 2 weekly, 3 monthly on the same day of the month (a month
//   without that day is passed over), 4 yearly (29 February goes on from
//   1 March), 5 fortnightly, 6 monthly on the same weekday of the same week
//   of the month (the second Tuesday, the fifth Thursday; a month without it
//   has no occurrence). Any other type lists nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "collect/gathering.h"

namespace agendo {

struct RepeatStep {
  int days = 0, months = 0, years = 0;
  bool weekdayRule = false;
};

// The step of a repeat type; false for a type outside 1..6.
bool RepeatStepOf(RepeatType repeatType, RepeatStep& step);

struct RepeatSeries {
  DateSerial RepeatStart = NoDate;
  DateSerial RepeatEnd = NoDate;
  int RepeatDay = 0;      // day of the month of RepeatStart
  int RepeatWeekday = 0;  // 1 Sunday .. 7 Saturday
  AppointmentEntry RepeatTemplate;
  int hour = 0, minute = 0;  // of every occurrence, with seconds 56
  bool OccurrenceValid = true;
};

// The whole row: writes the repeats progress line once per run, builds the
// template (one note for all occurrences) and lists the occurrences.
void ExpandRepeat(Gathering& c, const RowFields& row);

// The occurrences of the series from BeginDate to EndDate. With a full array
// every remaining occurrence of the span is counted in SkippedCount.
void GenerateOccurrences(Gathering& c, RepeatSeries& s, const RepeatStep& step);

// Moves CurrentDate to the next occurrence; clears OccurrenceValid when the
// weekday rule finds no such weekday in the month reached. A date beyond
// 31 December 2078 (or a step that does not go forward) gives NoDate, which
// ends the series.
void AdvanceOccurrence(Gathering& c, RepeatSeries& s, const RepeatStep& step);
// The same step from `current`: the next date, or NoDate at the end.
DateSerial NextOccurrence(DateSerial current, RepeatSeries& s, const RepeatStep& step);

// Every date a series lists from its first date up to its last one (or the
// end of 2078), whatever the span: the dates the report would list over a
// span holding them all. Empty for a type outside 1..6.
std::vector<DateSerial> SeriesDates(DateSerial first, DateSerial last, RepeatType repeatType);

}  // namespace agendo
