// --vdir: the calendar's items as the files of a vdir folder
// (export/vdir_folder.h). Each item's text is WriteCalendar's object of a
// calendar holding that item alone (with the VTIMEZONE of its zone); its
// UID is the one --ics gives it in the same run.
#pragma once

#include <string>

#include "common/status.h"
#include "export/calendar_items.h"
#include "export/vdir_folder.h"

namespace agendo::exporting {

// Brings the folder, made ready by PrepareVdirFolder, up to date with the
// calendar's events and to-dos; what was done in `counts`.
Status WriteVdirFolder(const Calendar& calendar, const std::string& folder, VdirCounts& counts);

}  // namespace agendo::exporting
