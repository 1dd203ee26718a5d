// The iCalendar object (RFC 5545) of --ics, written with libical inside the
// module agendo-ical.so (export/ical_module.h), which the first call opens.
//
// Each appointment row is one VEVENT, each ToDo row and task one VTODO; a
// repeat carries its rule (export/recurrence.h). Lines end in CR LF and are
// folded at 75 octets, never inside a UTF-8 character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"
#include "export/calendar_items.h"

namespace agendo::exporting {

inline constexpr const char* ProductId = "-//agendo//agendo 1.03//EN";

// The whole object into `bytes`; a message when the time zone is not in
// the system's zone database, or when the module cannot be loaded. A zone
// of UTC (UTC, GMT, Etc/UTC) writes UTC times, without a VTIMEZONE.
Status WriteCalendar(const Calendar& calendar, std::string& bytes);

// The same object written item by item, as a table is read: Open gives its
// head, Event and Todo each item's component, End its end. The items are
// numbered as WriteCalendar numbers them, unless they come numbered
// (uidNumber). The calendar's settings (page, zone, stamp) are read until
// the stream is destroyed. Failures as WriteCalendar's.
class IcsStream {
 public:
  IcsStream() = default;
  IcsStream(const IcsStream&) = delete;
  IcsStream& operator=(const IcsStream&) = delete;
  ~IcsStream();
  Status Open(const Calendar& settings, std::string& head);
  // The component appended to `bytes`.
  Status Event(const EventItem& event, std::string& bytes);
  Status Todo(const TodoItem& todo, std::string& bytes);
  static constexpr std::string_view End = "END:VCALENDAR\r\n";

 private:
  Status Item(const EventItem* event, const TodoItem* todo, std::string& bytes);
  void* writer_ = nullptr;
};

// Whether the zone is a name of the system's zone database whose file is a
// zone file (export/zone_name.h); false without the module.
bool TimeZoneKnown(const std::string& zone);

// Unfolds the lines of an iCalendar text and folds them again at 75 octets
// without splitting a UTF-8 character.
std::string FoldLines(std::string_view text);

// The UID of an item: the hash of its key, and from the second item of
// that hash on its number.
std::uint64_t KeyHash(const std::string& key);
std::string UidOf(std::uint64_t hash, int count);

}  // namespace agendo::exporting
