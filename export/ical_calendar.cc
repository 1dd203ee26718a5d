// The iCalendar object built with libical: agendo-ical.so's side of
// WriteCalendar and TimeZoneKnown (export/ics_writer.h).
#include <libical/ical.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "export/ical_api.h"
#include "export/ics_writer.h"
#include "export/recurrence.h"
#include "export/text_utf8.h"
#include "export/zone_name.h"

namespace agendo::exporting {
namespace {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A date, or with a start minute a floating date-time.
icaltimetype IcalTime(DateSerial date, int startMinute) {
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

// Whether the zone keeps an offset of 0 at all times (UTC, GMT, Etc/UTC
// ...): its times are then written in UTC.
bool IsUtcZone(icaltimezone* zone) {
  if (zone == icaltimezone_get_utc_timezone()) return true;
  icalcomponent* c = icaltimezone_get_component(zone);
  if (c == nullptr) return false;
  for (icalcomponent* o = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); o != nullptr;
       o = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
    for (icalproperty_kind kind : {ICAL_TZOFFSETFROM_PROPERTY, ICAL_TZOFFSETTO_PROPERTY}) {
      icalproperty* p = icalcomponent_get_first_property(o, kind);
      if (p == nullptr) continue;
      const int offset = kind == ICAL_TZOFFSETTO_PROPERTY ? icalproperty_get_tzoffsetto(p)
                                                          : icalproperty_get_tzoffsetfrom(p);
      if (offset != 0) return false;
    }
  }
  return true;
}

// The zone named by `name` when it is a file of the system's zone database.
icaltimezone* SystemZone(const std::string& name) {
  const char* folder = icaltzutil_get_zone_directory();
  if (folder == nullptr || !IsZoneFile(folder, name)) return nullptr;
  return icaltimezone_get_builtin_timezone(name.c_str());
}

class Writer {
 public:
  // A zone of UTC writes UTC times (...Z); another names its TZID.
  Writer(const Calendar& cal, icaltimezone* zone)
      : cal_(cal), zone_(zone != nullptr && IsUtcZone(zone) ? nullptr : zone),
        utc_(zone != nullptr && zone_ == nullptr) {
    stamp_ = icaltime_from_timet_with_zone(cal.stamp, 0, icaltimezone_get_utc_timezone());
  }

  Component Event(const EventItem& e) {
    Component component = Begin(ICAL_VEVENT_COMPONENT, e.key, e.text, e.note);
    icalcomponent* v = component.get();
    const icaltimetype start = Time(e.date, e.startMinute);
    const bool timed = e.startMinute >= 0;
    Add(v, icalproperty_new_dtstart(start), timed);
    if (timed && e.duration > 0) {
      icaltimetype end = start;
      icaltime_adjust(&end, 0, 0, e.duration, 0);
      Add(v, icalproperty_new_dtend(end), true);
    }
    if (e.repeatType != 0) Repeat(v, e);
    if (e.marks.markA) Add(v, icalproperty_new_categories("A"));
    if (e.marks.holiday) {
      Add(v, icalproperty_new_categories("Holiday"));
      Add(v, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    }
    if (e.marks.unconfirmed) Add(v, icalproperty_new_status(ICAL_STATUS_TENTATIVE));
    return component;
  }

  Component Todo(const TodoItem& t) {
    Component component = Begin(ICAL_VTODO_COMPONENT, t.key, t.text, t.note);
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
  Component Begin(icalcomponent_kind kind, const std::string& key, const std::string& text,
                  const std::string& note) {
    Component component(icalcomponent_new(kind));
    icalcomponent* v = component.get();
    const std::uint64_t hash = KeyHash(key);
    const std::string uid = UidOf(hash, ++uses_[hash]);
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
      icaltimetype until = Time(r.until, e.startMinute);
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
    for (DateSerial d : r.exdates)
      Add(v, icalproperty_new_exdate(Time(d, e.startMinute)), timed);
  }

  const Calendar& cal_;
  icaltimezone* zone_;  // none for floating and UTC times
  bool utc_;
  icaltimetype stamp_;
  // Numbered by hash, so that two keys of one hash still differ.
  std::unordered_map<std::uint64_t, int> uses_;
};

// libical's text of one component, folded again.
std::string Serialized(icalcomponent* c) {
  char* text = icalcomponent_as_ical_string_r(c);
  std::string folded = FoldLines(text);
  icalmemory_free_buffer(text);
  return folded;
}

}  // namespace

bool ical::TimeZoneKnown(const std::string& zone) {
  return SystemZone(zone) != nullptr;
}

Status ical::WriteCalendar(const Calendar& cal, std::string& bytes) {
  icaltimezone* zone = nullptr;
  if (!cal.timeZone.empty()) {
    zone = SystemZone(cal.timeZone);
    if (zone == nullptr) return {ErrorCode::NotFound, cal.timeZone + " Is Not a Time Zone of the System"};
  }
  Component root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(root.get(), icalproperty_new_prodid(ProductId));
  if (zone != nullptr && !IsUtcZone(zone)) {
    icalcomponent* tz = icalcomponent_new_clone(icaltimezone_get_component(zone));
    // Named as the system names the zone.
    if (icalproperty* id = icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY))
      icalproperty_set_tzid(id, cal.timeZone.c_str());
    icalcomponent_add_component(root.get(), tz);
  }
  // The items are written one by one between the calendar's head and its
  // end, so that a large table is never held as one libical tree.
  static const std::string kEnd = "END:VCALENDAR\r\n";
  bytes = Serialized(root.get());
  bytes.resize(bytes.size() - kEnd.size());
  Writer w(cal, zone);
  for (const EventItem& e : cal.events) bytes += Serialized(w.Event(e).get());
  static const std::string kEndTodo = "END:VTODO\r\n";
  for (const TodoItem& t : cal.todos) {
    std::string todo = Serialized(w.Todo(t).get());
    todo.insert(todo.size() - kEndTodo.size(), w.LabelLine(t));
    bytes += todo;
  }
  bytes += kEnd;
  return {};
}

}  // namespace agendo::exporting
