// What the exports take from a run: plain values, gathered by the driver
// from the table rows, the task file and the report's entries. Texts are in
// the table's code page as the organiser stored them; the writers turn them
// into UTF-8.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "common/dates.h"
#include "console/cp437.h"
#include "export/recurrence.h"

namespace agendo::exporting {

struct Marks {
  bool markA = false;  // the A mark
  bool holiday = false;
  bool unconfirmed = false;  // the ? mark
};

// A one-time or repeating appointment row.
struct EventItem {
  std::string key;               // the row's stored values: the same row, the same UID
  int uidNumber = 0;             // the UID's number (UidOf); 0: counted by the writer
  DateSerial date = NoDate;      // the (first) date
  int startMinute = -1;          // minutes after midnight; -1: no time (all day)
  int duration = 0;              // minutes
  int repeatType = 0;            // 0 one-time, else 1..6 (or another stored value)
  DateSerial lastDate = NoDate;  // a repeat's stored last date
  Recurrence recurrence;         // of a repeat
  Marks marks;
  bool reminder = false;  // listed by the report as a reminder: a VALARM at its start
  std::string text;
  std::string note;  // the note file's bytes; empty without one
};

// A ToDo row or a task of the task file.
struct TodoItem {
  std::string key;
  int uidNumber = 0;
  DateSerial due = NoDate;
  int priority = -1;  // a ToDo row's 0 (H), 1 (M), 2 (L); -1 none
  std::string label;  // a task's label
  bool done = false;
  std::string text;
  std::string note;
  bool row = false;              // a ToDo row; else a task of the task file
  int repeatType = 0;            // a ToDo row's stored field 8: 0 listed
  DateSerial lastDate = NoDate;  // a ToDo row's stored last date
  Marks marks;                   // a ToDo row's
  std::string status;            // a task's: done, open or its status character
};

struct Calendar {
  std::vector<EventItem> events;
  std::vector<TodoItem> todos;
  console::CodePage page = console::CodePage::k437;
  std::string timeZone;   // a zone of the system's database; empty: floating times
  std::time_t stamp = 0;  // DTSTAMP
};

// One item of the report's listing, for --json.
struct ListedItem {
  DateSerial date = NoDate;
  int start = -1, end = -1;  // minutes after midnight; -1 none
  std::string kind;          // appointment, untimed, todo, task, reminder, look-ahead
  std::string text;
  std::vector<std::string> flags;
  std::string note;
  std::string label, status;  // tasks only
  std::string priority;       // ToDo rows only: H, M or L
};

}  // namespace agendo::exporting
