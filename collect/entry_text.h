// An entry's description column as the report lays it out, made from the
// entry's fields. The search of search mode reads the same text.
#pragma once

#include <string>

#include "collect/entries.h"
#include "common/config_block.h"

namespace agendo {

// How the column shows an appointment's end time.
struct EndTimeStyle {
  bool shown = false;   // the PrintEndTimes setting
  std::string picture;  // "hh:mmt " or "hh:mm  "
};

// The style of the settings; an empty picture is taken from AmPmTime.
EndTimeStyle EndTimeStyleOf(const ConfigBlock& settings, const std::string& picture);

// The letter of a priority: H, M, L; a blank for None.
char PriorityLetter(Priority priority);

// The column, by kind:
//   Timed     "- " and the end time when shown and there is one, then the
//             description, in 65 columns;
//   ToDo      the description with the priority letter in column 65;
//   Task      text (49 columns), label (12), status ("DONE", or three blanks
//             and the status character), cut to 65;
//   Reminder, LookAhead  " mm/dd/yy   " of the noted date, then the
//             description, cut to 65;
//   others    the text as gathered.
std::string EntryText(const AppointmentEntry& e, const EndTimeStyle& style);

// The part of a Timed entry's column after its end time: the description as
// far as the column shows it. Other kinds: their text.
std::string ShownDescription(const AppointmentEntry& e, const EndTimeStyle& style);

}  // namespace agendo
