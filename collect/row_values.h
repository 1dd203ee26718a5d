// What the collectors make of a table row's fields: its dates, its start
// time, the end-time prefix of its text and its marks.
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

// "- " and the end time in the run's end-time picture, when end times are
// shown, the row has a start time and a positive duration; else empty.
std::string EndTimePrefix(const Gathering& c, TimeOfDay start, std::int16_t duration);

// FlagMarkA, FlagHoliday and FlagMarkQuery as fields 7, 10 and 11 give them.
std::uint16_t MarkFlags(const RowFields& row);

// Loads the row's note when notes are on; sets FlagNote on `flags` for a row
// that names a note, whether notes are on or not.
const NoteBuffer* RowNote(Gathering& c, const RowFields& row, std::uint16_t& flags);

}  // namespace agendo
