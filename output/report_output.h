// What the report program's driver calls to put the report out: the channel
// chosen at start-up, the report pass, the printed copy ordered with Alt-P,
// and the end of the channel in the exit sequence.
//
//   ReportChannel channel;
//   ChannelOpening opening = OpenReportChannel(run, channel);   // start-up
//   ... collection; BuildWeekEnds(run) ...
//   WriteReport(run, channel);
//   if (run.AlsoPrint) PrintCopy(run, channel);
//   ... restore the screen ...
//   ChannelEnd end = EndReportChannel(run, channel);
//   if (end.error) ... "  *** ERROR! - " + *end.error, the run ends with status 2 ...
//   if (end.warning) ... OutputWarningPrefix + *end.warning, the status stays ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/report_channel.h"
#include "output/report_job.h"
#include "output/report_layout.h"

namespace agendo::output {

inline constexpr std::string_view PrinterNotReadyWarning =
    "  *** Warning: Printer Not Ready - Please Turn On Printer!";
inline constexpr std::string_view PrinterQuitPrompt = "  *** Press <ESC> to Quit or ";
// Standard output in the report file's messages, when the report went there.
inline constexpr std::string_view StandardOutputName = "Standard Output";
// Shown before ChannelEnd::warning.
inline constexpr std::string_view OutputWarningPrefix = "  *** Warning: ";

struct ChannelOpening {
  bool quit = false;  // Esc at the printer prompt: the run ends at once
  // The report file or printer cannot be opened; the driver ends the run
  // with "  *** ERROR! - " and its message.
  Status error;
  bool Opened() const { return !quit && error.ok(); }
};

// Start-up: a disk file when ToFile is set, else the printer once it is
// ready (asking again after every key but Esc), else the screen, for which
// a non-negative NoteLimit is capped at ScreenRows - 10 (screenNoteCap).
ChannelOpening OpenReportChannel(ReportJob& run, ReportChannel& channel);

// A whole pass of the report to a channel: WriteReport, or the months of
// WriteMonthReport.
using ReportPass = void (*)(ReportJob& run, ReportChannel& channel);

// The printed copy after a screen pass with Alt-P: the screen is cleared,
// the channel closed, the printer waited for once, and a second pass goes
// to the printer. A failure when the printer cannot be opened.
Status PrintCopy(ReportJob& run, ReportChannel& channel, ReportPass pass = WriteReport);

// Exit: PrinterReset goes to the printer after printed output (a printer
// channel), never into a disk file; then the channel is closed, which
// writes out a disk file and sends a print queue its job.
struct ChannelEnd {
  // A disk file's report could not be written: the run ends in error.
  Status error;
  // The printer did not take the report (a device write failed, a print queue
  // could not be reached or refused the job): shown after
  // OutputWarningPrefix, and the run ends as it would have.
  Status warning;
};
ChannelEnd EndReportChannel(ReportJob& run, ReportChannel& channel);

// EndReportChannel with both kinds of message in one: the error, else the
// warning.
Status FinishReportChannel(ReportJob& run, ReportChannel& channel);

}  // namespace agendo::output
