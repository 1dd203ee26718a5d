// The driver's side of the exports (--ics, --json): the calendar items
// gathered from the table rows while they are read, the listing taken from
// the completed entry array, and the files they are written to. The
// writers themselves are in export/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Where the calendar items go as the rows are read: gathered into a
// Calendar, or written out at once (report/export_stream.h). `group` is the
// row's kind and stored date (GroupOf).
class CalendarItems {
 public:
  virtual ~CalendarItems() = default;
  virtual void Event(exporting::EventItem&& event, std::uint64_t group) = 0;
  virtual void Todo(exporting::TodoItem&& todo, std::uint64_t group) = 0;
  // True once the items can go nowhere more: the reading stops.
  virtual bool Stopped() const { return false; }
};

class GatheredItems : public CalendarItems {
 public:
  explicit GatheredItems(exporting::Calendar& calendar) : calendar_(calendar) {}
  void Event(exporting::EventItem&& event, std::uint64_t group) override;
  void Todo(exporting::TodoItem&& todo, std::uint64_t group) override;

 private:
  exporting::Calendar& calendar_;
};

// The whole table read as CollectTable reads it; each row that the options
// select for the report (with --all every row that has a date) also
// becomes an item, in the order of the rows. The table's pages are let go
// as the reading goes on (EngineLetGoOfPages).
Status CollectTableForCalendar(TableCursor& t, Gathering& c, CalendarItems& items);

// The row's kind and stored date in one value: in a table read in key order
// (RowsInKeyOrder) the rows of one value come in one run.
std::uint64_t GroupOf(const RowFields& row);

// The task-file tasks the run lists, as to-dos.
void AddListedTasks(const AgendaItems& items, std::vector<exporting::TodoItem>& todos);

// The items of the report's listing in its order, without the search
// header and the end marker.
std::vector<exporting::ListedItem> ListedItems(const Gathering& c);

// An export's file, opened at start-up as a report file is (written whole
// or not at all); none for "-", standard output. The message of a file
// that cannot be created.
Status OpenExportFile(const std::string& name, std::unique_ptr<output::ReportFile>& file);

// An export's bytes on their way: into its report file, or without one to
// standard output in pieces, where the first failure ends the writing.
class ExportOutput {
 public:
  explicit ExportOutput(output::ReportFile* file) : file_(file) {}
  void Write(std::string_view bytes);
  // Whether standard output failed; a report file tells at Finish.
  bool Failed() const { return !error_.ok(); }
  // What is held written out and the file put in place; the message of a
  // file or standard output that cannot be written.
  Status Finish();

 private:
  static constexpr std::size_t HeldSize = 65536;
  void Flush();
  output::ReportFile* file_;
  std::string held_;
  Status error_;
};

// Writes the bytes into the file and puts it in place, or without a file to
// standard output; the message of a file that cannot be written.
Status WriteExportFile(output::ReportFile* file, const std::string& bytes);

}  // namespace agendo::report
