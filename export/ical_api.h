// The boundary between agendo and its iCalendar module (agendo-ical.so), the
// one part of the program that links libical. The module exports one C
// function, agendo_ical_api, that gives a table of functions; both sides are
// built from this header in the same build, and the table carries the sizes
// of the structures it reads so that a module of another build is refused.
//
// Texts and dates cross as malloc'd C buffers that the caller frees, so that
// no allocation made by one C++ runtime is released by the other (agendo
// carries its own; the module uses the shared one libical needs).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/status.h"
#include "export/calendar_items.h"

namespace agendo::exporting {

inline constexpr int IcalApiVersion = 2;
inline constexpr const char* IcalApiSymbol = "agendo_ical_api";

struct IcalBuffer {
  char* bytes = nullptr;  // malloc'd
  std::size_t size = 0;
};

struct IcalApi {
  int version;
  std::size_t calendarSize, eventSize, todoSize;
  // 0 with the object in `out`; else an ErrorCode value with its message.
  int (*writeCalendar)(const Calendar* calendar, IcalBuffer* out);
  // A calendar written item by item (export/ics_writer.h's IcsStream): 0
  // with *writer set and the head in `out`, else as writeCalendar. The
  // calendar's settings are read until closeCalendar; its items are not.
  int (*openCalendar)(const Calendar* calendar, void** writer, IcalBuffer* out);
  // One item's component, the event's or else the to-do's, into `out`.
  int (*writeItem)(void* writer, const EventItem* event, const TodoItem* todo, IcalBuffer* out);
  void (*closeCalendar)(void* writer);
  int (*timeZoneKnown)(const char* zone);
  // The dates a rule gives, as in RuleDates; *dates is malloc'd.
  std::size_t (*ruleDates)(const char* rule, DateSerial first, DateSerial until,
                           DateSerial** dates);
};

// The table as this build lays it out.
constexpr IcalApi IcalApiShape(decltype(IcalApi::writeCalendar) write,
                               decltype(IcalApi::openCalendar) open,
                               decltype(IcalApi::writeItem) item,
                               decltype(IcalApi::closeCalendar) close,
                               decltype(IcalApi::timeZoneKnown) known,
                               decltype(IcalApi::ruleDates) rules) {
  return {IcalApiVersion,
          sizeof(Calendar),
          sizeof(EventItem),
          sizeof(TodoItem),
          write,
          open,
          item,
          close,
          known,
          rules};
}

// The module's side, in namespace ical: the work done with libical.
namespace ical {
Status WriteCalendar(const Calendar& calendar, std::string& bytes);
class CalendarWriter;
// Null with the failure in `status`.
CalendarWriter* OpenCalendar(const Calendar& calendar, std::string& head, Status& status);
void WriteItem(CalendarWriter& writer, const EventItem* event, const TodoItem* todo,
               std::string& bytes);
void CloseCalendar(CalendarWriter* writer);
bool TimeZoneKnown(const std::string& zone);
std::vector<DateSerial> RuleDates(const std::string& rule, DateSerial first, DateSerial until);
}  // namespace ical

}  // namespace agendo::exporting

extern "C" const agendo::exporting::IcalApi* agendo_ical_api();
