// The --json lines: one JSON object per item of the report's listing.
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

}  // namespace agendo::exporting
