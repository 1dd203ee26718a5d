// The folder of --vdir, in the vdir layout that khal, todoman and
// vdirsyncer read: one file a calendar item, a VCALENDAR holding one VEVENT
// or VTODO, named by the item's UID (VdirFileName) and ending in ".ics".
//
// agendo owns the files that hold one item with one of its UIDs
// (IsAgendoUid), whatever their names (vdirsyncer may have fetched one under a name of its own);
// every other file of the folder, a link or a folder among them, is never
// changed. A run puts each of its items (added when new, rewritten only
// when its text differs beyond the DTSTAMP line, else left alone, mtime
// and all) and then removes agendo's files that it did not put. Each file
// is written whole: a temporary ".agendo-*.tmp" in the folder (removed on
// a signal), fsync, rename.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/status.h"

namespace agendo::exporting {

// 16 lower-case hex digits, from the second item of a hash "-N", "@agendo":
// the UIDs that export/ics_writer.h's UidOf makes.
bool IsAgendoUid(std::string_view uid);

// The UID with each character outside A-Z a-z 0-9 _ . - + (those vdirsyncer
// and khal take as names) as '_', then ".ics".
std::string VdirFileName(std::string_view uid);

// The value of the one UID line of an iCalendar text (unfolded); empty
// when there is none or more than one (a file of many items, such as an
// --ics file, is no item of the folder).
std::string UidInText(std::string_view text);

// Makes the folder ready at start-up: created when it does not exist (its
// parent must), else a folder into which a file can be written. The
// message names the folder and the system's reason.
Status PrepareVdirFolder(const std::string& folder);

struct VdirCounts {
  int added = 0, rewritten = 0, unchanged = 0, removed = 0;
};

// One run's update of the folder: Scan, Put each item, RemoveStale.
class VdirUpdate {
 public:
  explicit VdirUpdate(std::string folder) : folder_(std::move(folder)) {}

  // Finds agendo's files in the folder.
  Status Scan();
  // The item with this UID and text (a whole VCALENDAR).
  Status Put(const std::string& uid, std::string_view text);
  // Removes agendo's files whose UID no Put named, and makes the folder's
  // entries durable.
  Status RemoveStale();

  const VdirCounts& counts() const { return counts_; }

 private:
  Status WriteWhole(const std::string& name, std::string_view text, int mode);
  Status Remove(const std::string& name);

  std::string folder_;
  std::unordered_map<std::string, std::vector<std::string>> owned_;  // UID: file names
  std::unordered_set<std::string> put_;
  VdirCounts counts_;
};

}  // namespace agendo::exporting
