#include "report/export_stream.h"

#include <utility>

#include "export/json_writer.h"

namespace agendo::report {

using exporting::EventItem;
using exporting::TodoItem;

StreamedExports::StreamedExports(const exporting::Calendar& settings, bool ics,
                                 output::ReportFile* icsFile, bool json,
                                 output::ReportFile* jsonFile)
    : settings_(settings), ics_(ics), json_(json), icsOut_(icsFile), jsonOut_(jsonFile) {}

Status StreamedExports::Open() {
  if (!ics_) return {};
  std::string head;
  error_ = stream_.Open(settings_, head);
  if (error_.ok()) icsOut_.Write(head);
  return error_;
}

int StreamedExports::Number(const std::string& key, std::uint64_t group) {
  if (!grouped_ || group != group_) {
    numbers_.clear();
    grouped_ = true;
    group_ = group;
  }
  return ++numbers_[exporting::KeyHash(key)];
}

template <typename Item, typename JsonOf, typename WriteOf>
void StreamedExports::Put(Item& item, std::uint64_t group, JsonOf json, WriteOf write) {
  if (json_) jsonOut_.Write(json(item, settings_.page));
  if (!ics_ || !error_.ok()) return;
  item.uidNumber = Number(item.key, group);
  bytes_.clear();
  error_ = (stream_.*write)(item, bytes_);
  icsOut_.Write(bytes_);
}

void StreamedExports::Event(EventItem&& event, std::uint64_t group) {
  Put(event, group, exporting::JsonRowLine, &exporting::IcsStream::Event);
}

void StreamedExports::Todo(TodoItem&& todo, std::uint64_t group) {
  Put(todo, group, exporting::JsonTodoLine, &exporting::IcsStream::Todo);
}

bool StreamedExports::Stopped() const {
  // The JSON lines that cannot be written stop nothing while the iCalendar
  // object still goes to its file: that is put in place whole, as before.
  return !error_.ok() || icsOut_.Failed() || (jsonOut_.Failed() && !ics_);
}

Status StreamedExports::Finish(std::vector<TodoItem>&& tasks) {
  // The tasks are one group of their own after every row.
  grouped_ = false;
  for (TodoItem& task : tasks) {
    if (Stopped()) break;
    Todo(std::move(task), 0);
  }
  // A file is put in place only when it was written whole, the iCalendar
  // object first, as the gathered exports do.
  if (!error_.ok()) return error_;
  if (ics_) {
    icsOut_.Write(exporting::IcsStream::End);
    if (Status s = icsOut_.Finish(); !s.ok()) return s;
  }
  return json_ ? jsonOut_.Finish() : Status();
}

}  // namespace agendo::report
