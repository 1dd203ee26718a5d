// The iCalendar object built with libical: agendo-ical.so's side of
// WriteCalendar, IcsStream and TimeZoneKnown (export/ics_writer.h).
#include <libical/ical.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "export/ical_api.h"
#include "export/ics_writer.h"
#include "export/recurrence.h"
#include "export/text_utf8.h"
#include "export/zone_file.h"
#include "export/zone_name.h"
#include "export/zone_observances.h"

namespace agendo::exporting {
namespace {

// Frees the properties and inner components along with it, so what has been attached must not be
// freed separately.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A date, or with a start minute a floating date-time.
icaltimetype IcalTime(DateSerial date, int startMinute) {
  // Minute 1410 gives 23:30, and -1 gives a date without a time.
  const Dmy dmy = DmyFromDate(date);
  icaltimetype t = icaltime_null_time();  // null_date's time fields are -1
  t.year = dmy.year;
  t.month = dmy.month;
  t.day = dmy.day;
  t.is_date = startMinute < 0;
  if (startMinute >= 0) {
    t.hour = startMinute / 60;
    t.minute = startMinute % 60;
  }
  return t;
}

// The zone of --tz: its VTIMEZONE built from the zone file
// (export/zone_observances.h), and the same as libical's zone, which turns
// a rule's UNTIL into UTC. A zone that keeps UTC throughout has neither.
struct TimeZone {
  std::string vtimezone;
  icaltimezone* zone = nullptr;
  TimeZone() = default;
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;
  ~TimeZone() {
    if (zone != nullptr) icaltimezone_free(zone, 1);
  }
};

Status LoadZone(const std::string& name, TimeZone& out) {
  const Status notZone{ErrorCode::NotFound, name + " Is Not a Time Zone of the System"};
  const char* folder = icaltzutil_get_zone_directory();
  std::string bytes;
  if (folder == nullptr || !ReadZoneBytes(folder, name, bytes)) return notZone;
  ZoneFile file;
  ZoneChanges changes;
  if (!ReadZoneFile(bytes, name, file).ok() || !ZoneChangesOf(file, name, changes).ok())
    return notZone;
  if (IsUtcThroughout(changes)) return {};
  out.vtimezone = VtimezoneText(changes, name);
  icalcomponent* c = icalparser_parse_string(out.vtimezone.c_str());
  if (c == nullptr || icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) {
    if (c != nullptr) icalcomponent_free(c);
    return notZone;
  }
  out.zone = icaltimezone_new();
  if (out.zone == nullptr || icaltimezone_set_component(out.zone, c) == 0) {
    icalcomponent_free(c);
    return notZone;
  }
  return {};
}

class Writer {
 public:
  // A zone of UTC writes UTC times (...Z); another names its TZID.
  Writer(const Calendar& cal, icaltimezone* zone, bool utc) : cal_(cal), zone_(zone), utc_(utc) {
    stamp_ = icaltime_from_timet_with_zone(cal.stamp, 0, icaltimezone_get_utc_timezone());
  }

  Component Event(const EventItem& e) {
    Component component = Begin(ICAL_VEVENT_COMPONENT, e.key, e.uidNumber, e.text, e.note);
    icalcomponent* v = component.get();
    // A repeat starts on its rule's first date (export/recurrence.h).
    const DateSerial first =
        e.repeatType != 0 && e.recurrence.start != NoDate ? e.recurrence.start : e.date;
    const icaltimetype start = Time(first, e.startMinute);
    const bool timed = e.startMinute >= 0;
    Add(v, icalproperty_new_dtstart(start), timed);
    if (timed && e.duration > 0) {
      icaltimetype end = start;
      icaltime_adjust(&end, 0, 0, e.duration, 0);
      Add(v, icalproperty_new_dtend(end), true);
    } else if (timed) {
      // Without a duration it lasts no time: khal takes a missing DTEND,
      // and one equal to DTSTART, as an hour, but DURATION:PT0S as it is.
      Add(v, icalproperty_new_duration(icaldurationtype_null_duration()));
    }
    if (e.repeatType != 0) Repeat(v, e);
    if (e.reminder) Alarm(v, e);
    if (e.marks.markA) Add(v, icalproperty_new_categories("A"));
    if (e.marks.holiday) {
      Add(v, icalproperty_new_categories("Holiday"));
      Add(v, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    }
    if (e.marks.unconfirmed) Add(v, icalproperty_new_status(ICAL_STATUS_TENTATIVE));
    return component;
  }

  Component Todo(const TodoItem& t) {
    Component component = Begin(ICAL_VTODO_COMPONENT, t.key, t.uidNumber, t.text, t.note);
    icalcomponent* v = component.get();
    if (t.due != NoDate) Add(v, icalproperty_new_due(IcalTime(t.due, -1)));
    if (t.priority >= 0 && t.priority <= 2) {
      Add(v, icalproperty_new_priority(1 + 4 * t.priority));
    }
    if (t.done) Add(v, icalproperty_new_status(ICAL_STATUS_COMPLETED));
    return component;
  }

  // The CATEGORIES line of a task's label, folded; none without one. libical
  // writes a category's ',' and ';' unescaped, as separators of a list, so
  // the label, one category, is escaped here.
  std::string LabelLine(const TodoItem& t) const {
    const std::string label = TextToUtf8(t.label, cal_.page);
    if (label.empty()) return {};
    std::string line = "CATEGORIES:";
    for (char c : label) {
      if (c == '\\' || c == ',' || c == ';') line += '\\';
      line += c;
    }
    return FoldLines(line);
  }

 private:
  Component Begin(icalcomponent_kind kind, const std::string& key, int number,
                  const std::string& text, const std::string& note) {
    Component component(icalcomponent_new(kind));
    icalcomponent* v = component.get();
    const std::uint64_t hash = KeyHash(key);
    const std::string uid = UidOf(hash, number > 0 ? number : ++uses_[hash]);
    icalcomponent_add_property(v, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(v, icalproperty_new_dtstamp(stamp_));
    icalcomponent_add_property(v, icalproperty_new_summary(TextToUtf8(text, cal_.page).c_str()));
    const std::string description = NoteToUtf8(note, cal_.page);
    if (!description.empty())
      icalcomponent_add_property(v, icalproperty_new_description(description.c_str()));
    return component;
  }

  // A date, or with a start minute a date-time: floating, or in UTC.
  icaltimetype Time(DateSerial date, int startMinute) const {
    icaltimetype t = IcalTime(date, startMinute);
    if (utc_ && startMinute >= 0) t.zone = icaltimezone_get_utc_timezone();
    return t;
  }

  // With a time zone every local date-time names it.
  void Add(icalcomponent* v, icalproperty* p, bool localDateTime = false) {
    if (localDateTime && zone_ != nullptr)
      icalproperty_add_parameter(p, icalparameter_new_tzid(cal_.timeZone.c_str()));
    icalcomponent_add_property(v, p);
  }

  void Repeat(icalcomponent* v, const EventItem& e) {
    const bool timed = e.startMinute >= 0;
    const Recurrence& r = e.recurrence;
    if (!r.rule.empty()) {
      icalrecurrencetype rule = icalrecurrencetype_from_string(r.rule.c_str());
      // The end of the last date, so that a reader a little off in its
      // offsets still keeps that date.
      icaltimetype until = Time(r.until, timed ? 23 * 60 + 59 : -1);
      if (timed) until.second = 59;
      if (zone_ != nullptr && timed) {
        // UNTIL of a zoned rule is in UTC.
        until.zone = zone_;
        until = icaltime_convert_to_zone(until, icaltimezone_get_utc_timezone());
      }
      rule.until = until;
      Add(v, icalproperty_new_rrule(rule));
    }
    for (DateSerial d : r.rdates) {
      icaldatetimeperiodtype p{};
      p.time = Time(d, e.startMinute);
      p.period = icalperiodtype_null_period();
      Add(v, icalproperty_new_rdate(p), timed);
    }
    for (DateSerial d : r.exdates) Add(v, icalproperty_new_exdate(Time(d, e.startMinute)), timed);
  }

  // A reminder of the report: its text shown at its start.
  void Alarm(icalcomponent* v, const EventItem& e) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm,
                               icalproperty_new_description(TextToUtf8(e.text, cal_.page).c_str()));
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(v, alarm);
  }

  const Calendar& cal_;
  icaltimezone* zone_;  // none for floating and UTC times
  bool utc_;
  icaltimetype stamp_;
  // Numbered by hash, so that two keys of one hash still differ (unless the
  // item comes numbered).
  std::unordered_map<std::uint64_t, int> uses_;
};

// libical's text of one component, folded again.
std::string Serialized(icalcomponent* c) {
  // The _r form returns a buffer the caller owns, to be freed with libical's own function.
  char* text = icalcomponent_as_ical_string_r(c);
  std::string folded = FoldLines(text);
  icalmemory_free_buffer(text);
  return folded;
}

constexpr std::string_view kEnd = "END:VCALENDAR\r\n";

}  // namespace

// One calendar written item by item: its zone, and the writer that numbers
// its UIDs.
class ical::CalendarWriter {
 public:
  explicit CalendarWriter(const Calendar& cal) : cal_(cal) {}

  // The head: VCALENDAR's properties and the VTIMEZONE.
  Status Open(std::string& head) {
    if (!cal_.timeZone.empty())
      if (Status loaded = LoadZone(cal_.timeZone, zone_); !loaded.ok()) return loaded;
    Component root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid(ProductId));
    head = Serialized(root.get());
    head.resize(head.size() - kEnd.size());
    head += FoldLines(zone_.vtimezone);
    writer_.emplace(cal_, zone_.zone, !cal_.timeZone.empty() && zone_.zone == nullptr);
    return {};
  }

  void Event(const EventItem& e, std::string& bytes) {
    bytes += Serialized(writer_->Event(e).get());
  }

  void Todo(const TodoItem& t, std::string& bytes) {
    static constexpr std::string_view kEndTodo = "END:VTODO\r\n";
    std::string todo = Serialized(writer_->Todo(t).get());
    todo.insert(todo.size() - kEndTodo.size(), writer_->LabelLine(t));
    bytes += todo;
  }

 private:
  const Calendar& cal_;
  TimeZone zone_;
  std::optional<Writer> writer_;
};

bool ical::TimeZoneKnown(const std::string& zone) {
  TimeZone z;
  return LoadZone(zone, z).ok();
}

ical::CalendarWriter* ical::OpenCalendar(const Calendar& cal, std::string& head, Status& status) {
  auto writer = std::make_unique<CalendarWriter>(cal);
  status = writer->Open(head);
  return status.ok() ? writer.release() : nullptr;
}

void ical::WriteItem(CalendarWriter& writer, const EventItem* event, const TodoItem* todo,
                     std::string& bytes) {
  if (event != nullptr) writer.Event(*event, bytes);
  if (todo != nullptr) writer.Todo(*todo, bytes);
}

void ical::CloseCalendar(CalendarWriter* writer) { delete writer; }

Status ical::WriteCalendar(const Calendar& cal, std::string& bytes) {
  // The items are written one by one between the calendar's head and its
  // end, so that a large table is never held as one libical tree.
  CalendarWriter writer(cal);
  if (Status s = writer.Open(bytes); !s.ok()) return s;
  for (const EventItem& e : cal.events) writer.Event(e, bytes);
  for (const TodoItem& t : cal.todos) writer.Todo(t, bytes);
  bytes += kEnd;
  return {};
}

}  // namespace agendo::exporting
