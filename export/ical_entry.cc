// agendo-ical.so's one exported function: the table of export/ical_api.h.
// Nothing thrown leaves the module; a failure becomes a code and a message.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "export/ical_api.h"

namespace agendo::exporting {
namespace {

// The copy keeps a terminating NUL that size leaves out: "abc" takes 4 bytes and gives size 3. An
// empty text still allocates one byte, so null bytes mean only that malloc failed.
bool Fill(IcalBuffer* out, const std::string& text) {
  out->bytes = static_cast<char*>(std::malloc(text.size() + 1));
  out->size = out->bytes == nullptr ? 0 : text.size();
  if (out->bytes != nullptr) std::memcpy(out->bytes, text.c_str(), text.size() + 1);
  return out->bytes != nullptr;
}

int Write(const Calendar* calendar, IcalBuffer* out) {
  Status status;
  std::string bytes;
  try {
    status = ical::WriteCalendar(*calendar, bytes);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise report it as
    // Unsupported.
    status = {ErrorCode::NoMemory, "Not Enough Memory for the iCalendar Object"};
  } catch (const std::exception& e) {
    status = {ErrorCode::Unsupported, e.what()};
  }
  // One buffer carries either the calendar or the message, and the returned code tells which. If
  // even the message can't be allocated, the code becomes NoMemory and bytes stays null.
  if (!Fill(out, status.ok() ? bytes : status.message()))
    return static_cast<int>(ErrorCode::NoMemory);
  return static_cast<int>(status.code());
}

// A failure's code, with its message in `out`.
int Failed(const Status& status, IcalBuffer* out) {
  if (!Fill(out, status.message())) return static_cast<int>(ErrorCode::NoMemory);
  return static_cast<int>(status.code());
}

int Open(const Calendar* calendar, void** writer, IcalBuffer* out) {
  *writer = nullptr;
  try {
    std::string head;
    Status status;
    *writer = ical::OpenCalendar(*calendar, head, status);
    // OpenCalendar gave null here, so a failed status leaves no writer to close.
    if (!status.ok()) return Failed(status, out);
    return Fill(out, head) ? 0 : static_cast<int>(ErrorCode::NoMemory);
  } catch (const std::bad_alloc&) {
    return Failed({ErrorCode::NoMemory, "Not Enough Memory for the iCalendar Object"}, out);
  } catch (const std::exception& e) {
    return Failed({ErrorCode::Unsupported, e.what()}, out);
  }
}

// Gives this item's component alone. The head from Open stops before END:VCALENDAR, and neither
// Item nor Close writes that line.
int Item(void* writer, const EventItem* event, const TodoItem* todo, IcalBuffer* out) {
  try {
    std::string bytes;
    ical::WriteItem(*static_cast<ical::CalendarWriter*>(writer), event, todo, bytes);
    return Fill(out, bytes) ? 0 : static_cast<int>(ErrorCode::NoMemory);
  } catch (const std::bad_alloc&) {
    return Failed({ErrorCode::NoMemory, "Not Enough Memory for the iCalendar Object"}, out);
  } catch (const std::exception& e) {
    return Failed({ErrorCode::Unsupported, e.what()}, out);
  }
}

// A null writer is accepted, since deleting null does nothing.
void Close(void* writer) { ical::CloseCalendar(static_cast<ical::CalendarWriter*>(writer)); }

// zone must not be null, as a std::string is made from it. An exception counts as an unknown zone.
int Known(const char* zone) {
  try {
    return ical::TimeZoneKnown(zone) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::size_t Rules(const char* rule, DateSerial first, DateSerial until, DateSerial** dates) {
  *dates = nullptr;
  try {
    const std::vector<DateSerial> given = ical::RuleDates(rule, first, until);
    // Leaves *dates null for an empty result, where malloc(0) might return a pointer.
    if (given.empty()) return 0;
    *dates = static_cast<DateSerial*>(std::malloc(given.size() * sizeof(DateSerial)));
    if (*dates == nullptr) return 0;
    std::memcpy(*dates, given.data(), given.size() * sizeof(DateSerial));
    return given.size();
  } catch (const std::exception&) {
    return 0;
  }
}

// The six signatures all differ, so two functions in swapped places would not compile.
constexpr IcalApi kApi = IcalApiShape(Write, Open, Item, Close, Known, Rules);

}  // namespace
}  // namespace agendo::exporting

// C linkage keeps the name unmangled, so that it matches IcalApiSymbol.
extern "C" __attribute__((visibility("default"))) const agendo::exporting::IcalApi*
agendo_ical_api() {
  // The table is static: the caller doesn't free it, and it lasts while the module stays loaded.
  return &agendo::exporting::kApi;
}
