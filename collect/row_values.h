// What the collectors make of a table row's fields: its dates, its start
// time and end, and its marks.
#pragma once

#include <cstdint>
#include <string>

#include "collect/gathering.h"

namespace agendo {

// "   -1" in the start-time field: the appointment has no start time.
inline constexpr const char* NoStartTimeText = "   -1";

// A date field as a day number, decoded through the engine; NoDate for a
// blank or impossible date.
DateSerial RowDate(const Gathering& c, EngineDate date);

// The start-time field read with "HH:mm"; NoTime when it is not a time.
TimeOfDay RowStartTime(const RowFields& row);

// The end of an appointment that starts at `start` and lasts `duration`
// minutes; NoTime without a start time or a positive duration.
TimeOfDay EndOf(TimeOfDay start, std::int16_t duration);

// Makes `e` a timed entry with the row's start, end and duration.
void SetRowTimes(AppointmentEntry& e, const RowFields& row);

// Field 7 of a ToDo row as its priority.
Priority PriorityOf(std::int16_t mark);

// FlagMarkA, FlagHoliday and FlagMarkQuery as fields 7, 10 and 11 give them.
std::uint8_t MarkFlags(const RowFields& row);

// Loads the row's note when notes are on; sets FlagNote on `marks` for a row
// that names a note, whether notes are on or not.
const NoteBuffer* RowNote(Gathering& c, const RowFields& row, std::uint8_t& marks);

}  // namespace agendo
