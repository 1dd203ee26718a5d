// --month: the months of the span as calendar grids (output/month_grid.h)
// on the report channel, one month a page. On the screen each month fills
// the rows the screen has and pauses with the report's page prompt (Esc
// ends, PgUp shows the month before, Alt-P orders a printed copy, any other
// key the next month); a terminal resized during the pause gets the next
// page laid out for its rows. In a pipe and a disk file the months follow
// each other with a blank line between; on paper (the printer, and /F with
// /P) each is a page, as long as PageLength allows when it is set.
#pragma once

#include "output/report_channel.h"
#include "output/report_job.h"

namespace agendo::output {

// One complete pass of the months to the channel.
void WriteMonthReport(ReportJob& run, ReportChannel& channel);

}  // namespace agendo::output
