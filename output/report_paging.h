// Pages of the report: the start of a pass, and the page check after each
// step of the walk. On paper (the printer, and disk files, which are laid
// out as paper) a full page ends with a form feed and a new heading; on the
// screen it pauses with a prompt, from which the user can leave (Esc), page
// back (PgUp) or order a printed copy (Alt-P).
#pragma once

#include <string>

#include "output/report_channel.h"
#include "output/report_job.h"

namespace agendo::output {

// Text shown after Alt-P, centred in 79 columns.
const std::string& PrintConfirmPrompt();

// The item a pass starts with: 1, or items.firstAppendedIndex for RemindersOnly.
int FirstItemOfPass(const ReportJob& run);

// Off the screen: the progress line that names where the report goes, and
// the print queue on the line after it.
void RoutingLines(ReportJob& run, ReportChannel& channel);

// Sets up the page variables, writes the first heading and, off screen, the
// routing message; walk is set to the start of the pass.
void BeginReportPass(ReportJob& run, ReportChannel& channel, WalkState& walk);

enum class PageTurn {
  None,   // the page goes on
  Paper,  // a page break on paper
  Next,   // a screen pause went on to the next page
  Back,   // PgUp: the walk was set back to the start of an earlier page
  Ended,  // Esc: the pass ends
};

// After every step: walk.ItemIndex is the item the walk takes next. Ends
// the page when it is full; on the screen also at the end of the listing.
PageTurn AfterItem(ReportJob& run, ReportChannel& channel, WalkState& walk);

// The screen pause itself (for a listing without items, which has no step).
PageTurn ScreenPause(ReportJob& run, ReportChannel& channel, WalkState& walk);

}  // namespace agendo::output
