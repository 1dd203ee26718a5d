// The --json lines: one JSON object per item of the report's listing (with
// --all one per row and task, below).
//
//   {"date":"2025-01-06","start":"08:30","end":"09:00","kind":"appointment",
//    "text":"...","flags":["note","A","repeat","holiday","unconfirmed"],
//    "note":["line", ...],"label":null,"status":null,"priority":null}
//
// start and end are null without a time, label and status for tasks only,
// priority (H, M, L) for ToDo rows only; texts are UTF-8.
#pragma once

#include <string>

#include "export/calendar_items.h"

namespace agendo::exporting {

// The item's line, ended by '\n'.
std::string JsonLine(const ListedItem& item, console::CodePage page);

// The lines of --json --all: one a row of the table as stored, one a task.
//
//   {"record":1,"kind":"repeat","date":"2024-12-02","last_date":"2025-06-30",
//    "repeat":2,"repeat_name":"weekly","start":"09:00","duration":60,
//    "end":"10:00","text":"...","marks":["A","holiday","unconfirmed"],
//    "note":["line", ...],"priority":null}
//   {"kind":"task","due":"2025-01-10","text":"...","label":"HOME",
//    "status":"done","priority":null,"note":["line", ...]}
//
// record is the row's kind as stored (0 appointment, 1 repeat, 2 todo);
// repeat is field 8 as stored (repeat_name null outside 0..6 and on a ToDo
// row, where it means "not listed" unless 0); last_date null without one;
// priority H, M or L of a ToDo row, else null.
std::string JsonRowLine(const EventItem& event, console::CodePage page);
std::string JsonTodoLine(const TodoItem& todo, console::CodePage page);

}  // namespace agendo::exporting
