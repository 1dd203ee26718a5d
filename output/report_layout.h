// The preview report's layout: the five-line page heading, then the items
// of the entry array in their sorted order, grouped by day. Each date opens
// with a day line; appointments and tasks follow with their note lines; a
// separator can end each week; the end marker and the reminder and
// look-ahead lines close the listing. Every line goes through the
// ReportChannel, whose page logic (report_paging.h) runs after each step.
//
// Columns (from 1), with AmPmTime set:
//   day line          1-9 date, 11-13 weekday, 15.. the item's text, cut to
//                     61 so the four flag letters stand in 76-79
//   appointment line  4-9 time, 11-75 text, 76-79 flags (N A R H/?)
//   task line         4-12 label, 14-78 text, 79 mark (H/?)
//   note line         6-75 at most 70 characters of one note line
#pragma once

#include <string>

#include "common/dates.h"
#include "output/report_channel.h"
#include "output/report_job.h"

namespace agendo::output {

// Fills run.WeekEnds: with weekly separators the Sundays from the first on
// or after item 1's date up to the first one after EndDate, otherwise the
// single week ending at EndDate.
void BuildWeekEnds(ReportJob& run);

// The five heading lines, not counted as body lines.
void PageHeading(ReportJob& run, ReportChannel& channel);

// "dd-Mon-yy Wkd  <Continued>" for the day of the last day line;
// LinesOnPage becomes 1.
void ContinuationLine(ReportJob& run, ReportChannel& channel, const WalkState& walk);

// One complete pass of the report to the channel.
void WriteReport(ReportJob& run, ReportChannel& channel);

// " 5-Jan-05 Wed": the date and weekday as a day line begins.
std::string DayLineDate(DateSerial date);

}  // namespace agendo::output
