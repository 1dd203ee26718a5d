/*
 * Writes a calendar into a folder as one text per item, with a VdirUpdate deciding which files
 * change. The scan comes first, then the events, then the to-dos in one shared numbering, and
 * stale files go only once every put has succeeded. A failure before that returns at once and
 * leaves counts as it was.
 */
#include "export/vdir_export.h"

#include <cstdint>
#include <unordered_map>

#include "export/ics_writer.h"

namespace agendo::exporting {
namespace {

// Numbers the UIDs as one calendar of every item does: from the second
// item of a key's hash on, its number.
class ItemTexts {
 public:
  explicit ItemTexts(const Calendar& calendar) {
    one_.page = calendar.page;
    one_.timeZone = calendar.timeZone;
    one_.stamp = calendar.stamp;
  }

  template <typename Item>
  Status Make(const Item& item, std::vector<Item>& slot, std::string& uid, std::string& text) {
    // The slot is a vector of one_, emptied again before the status is checked, so each text holds
    // one item.
    slot.assign(1, item);
    Status s = WriteCalendar(one_, text);
    slot.clear();
    if (!s.ok()) return s;
    const std::uint64_t hash = KeyHash(item.key);
    const int count = ++uses_[hash];
    uid = UidOf(hash, count);
    if (count > 1) {
      // Alone, an item is numbered as the first of its hash, so a later one has its whole UID line
      // replaced.
      const std::string written = "\r\nUID:" + UidOf(hash, 1) + "\r\n";
      if (const std::size_t at = text.find(written); at != std::string::npos)
        text.replace(at, written.size(), "\r\nUID:" + uid + "\r\n");
    }
    return {};
  }

  Calendar& one() { return one_; }

 private:
  Calendar one_;
  std::unordered_map<std::uint64_t, int> uses_;
};

}  // namespace

Status WriteVdirFolder(const Calendar& calendar, const std::string& folder, VdirCounts& counts) {
  VdirUpdate update(folder);
  if (Status s = update.Scan(); !s.ok()) return s;
  ItemTexts texts(calendar);
  std::string uid, text;
  for (const EventItem& e : calendar.events) {
    if (Status s = texts.Make(e, texts.one().events, uid, text); !s.ok()) return s;
    if (Status s = update.Put(uid, text); !s.ok()) return s;
  }
  for (const TodoItem& t : calendar.todos) {
    if (Status s = texts.Make(t, texts.one().todos, uid, text); !s.ok()) return s;
    if (Status s = update.Put(uid, text); !s.ok()) return s;
  }
  Status s = update.RemoveStale();
  counts = update.counts();
  return s;
}

}  // namespace agendo::exporting
