// The exports of --all written as the table is read (--ics, and the JSON
// lines of --json), so that no run holds the whole table's items: each item
// goes out as its row is read, the task-file tasks after the rows.
//
// This gives the same bytes as the items gathered first only when the rows
// come in key order (RowsInKeyOrder): the ToDo rows then follow every
// appointment, as the gathered object lists them, and rows of one kind and
// date come in one run, so that numbering the UIDs of equal keys within the
// run (UidOf) numbers them as the whole calendar does.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/status.h"
#include "export/calendar_items.h"
#include "export/ics_writer.h"
#include "output/report_file.h"
#include "report/export_run.h"

namespace agendo::report {

class StreamedExports : public CalendarItems {
 public:
  // The iCalendar object into `ics`, the JSON rows into `json` (each a
  // report file, or null for standard output), when asked for; `settings`
  // gives the code page, the zone and the stamp, and outlives this.
  StreamedExports(const exporting::Calendar& settings, bool ics, output::ReportFile* icsFile,
                  bool json, output::ReportFile* jsonFile);

  // The head of the iCalendar object; the module's failure.
  Status Open();
  void Event(exporting::EventItem&& event, std::uint64_t group) override;
  void Todo(exporting::TodoItem&& todo, std::uint64_t group) override;
  bool Stopped() const override;
  // The tasks, the end of the object and both files put in place; the first
  // failure.
  Status Finish(std::vector<exporting::TodoItem>&& tasks);

 private:
  // The UID's number of the key within its group.
  int Number(const std::string& key, std::uint64_t group);
  // The item's JSON line and its component, each when asked for.
  template <typename Item, typename JsonOf, typename WriteOf>
  void Put(Item& item, std::uint64_t group, JsonOf json, WriteOf write);

  const exporting::Calendar& settings_;
  bool ics_, json_;
  ExportOutput icsOut_, jsonOut_;
  exporting::IcsStream stream_;
  std::string bytes_;
  Status error_;  // the module's
  bool grouped_ = false;
  std::uint64_t group_ = 0;
  std::unordered_map<std::uint64_t, int> numbers_;  // of the group's hashes
};

}  // namespace agendo::report
