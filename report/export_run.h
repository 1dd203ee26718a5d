// The driver's side of the exports (--ics, --json): the calendar items
// gathered from the table rows while they are read, the listing taken from
// the completed entry array, and the files they are written to. The
// writers themselves are in export/.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect/agenda_items.h"
#include "collect/gathering.h"
#include "collect/table_reader.h"
#include "common/run_end.h"
#include "common/run_options.h"
#include "common/status.h"
#include "export/calendar_items.h"
#include "output/report_file.h"

namespace agendo::report {

// The whole table read as CollectTable reads it; each row that the options
// select for the report (with --all every row that has a date) also
// becomes an item of the calendar.
Status CollectTableForCalendar(TableCursor& t, Gathering& c, exporting::Calendar& calendar);

// The task-file tasks the run lists, as to-dos.
void AddListedTasks(const AgendaItems& items, exporting::Calendar& calendar);

// The items of the report's listing in its order, without the search
// header and the end marker.
std::vector<exporting::ListedItem> ListedItems(const Gathering& c);

// An export's file, opened at start-up as a report file is (written whole
// or not at all); none for "-", standard output. The message of a file
// that cannot be created.
Status OpenExportFile(const std::string& name, std::unique_ptr<output::ReportFile>& file);

// Writes the bytes into the file and puts it in place, or without a file to
// standard output; the message of a file that cannot be written.
Status WriteExportFile(output::ReportFile* file, const std::string& bytes);

}  // namespace agendo::report
