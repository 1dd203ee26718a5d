// The driver's side of the exports (--ics, --json): the calendar items
// gathered from the table rows while they are read, the listing taken from
// the completed entry array, and the files they are written to. The
// writers themselves are in export/.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collect/collection.h"
#include "common/run_end.h"
#include "export/calendar_items.h"

namespace agendo::report {

// The whole table read as CollectTable reads it; each row that the options
// select for the report (with --all every row that has a date) also
// becomes an item of the calendar.
std::optional<RunEnd> CollectTableForCalendar(Collection& c, exporting::Calendar& calendar);

// The task-file tasks the run lists, as to-dos.
void AddListedTasks(const Collection& c, exporting::Calendar& calendar);

// The items of the report's listing in its order, without the search
// header and the end marker.
std::vector<exporting::ListedItem> ListedItems(const Collection& c);

// Writes the bytes whole into the file, or to standard output for "-"; the
// message of a file that cannot be written.
std::optional<std::string> WriteExportFile(const std::string& name, const std::string& bytes);

}  // namespace agendo::report
