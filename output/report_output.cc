/*
 * Picks the report file, printer or screen for the caller's ReportChannel, and later closes that
 * channel and sorts a failed close into an error or a warning. The channel object of the screen
 * pass serves the printed copy too, so it is closed before it is opened again on a printer. Every
 * printer comes new from run.MakePrinter, gets its job title first and is then moved into the
 * channel, which owns it from there on.
 */
#include "output/report_output.h"

#include "console/cp437.h"
#include "console/prompts.h"
#include "output/report_layout.h"

namespace agendo::output {
namespace {

// The warning, and on the line after it which printer and why.
void WarnNotReady(console::Console& console, const Status& readiness) {
  console.MessageLine(PrinterNotReadyWarning);
  // The printer's name and the print server's words come from outside.
  console.MessageLine(std::string(PrinterReasonIndent) +
                      console::ShowOutsideText(readiness.message()));
}

}  // namespace

ChannelOpening OpenReportChannel(ReportJob& run, ReportChannel& channel) {
  const RunOptions& options = run.options;
  console::Console& console = run.console;
  ChannelOpening opening;
  if (options.ToFile) {
    opening.error = channel.OpenFile(options.OutputFile);
    return opening;
  }
  if (options.ToPrinter) {
    std::unique_ptr<PrinterTarget> printer = run.MakePrinter();
    // Ready() is called in the loop condition, so a printer that is ready at once brings no
    // warning and no prompt. There is no limit on the number of tries.
    for (Status readiness; !(readiness = printer->Ready()).ok();) {
      WarnNotReady(console, readiness);
      console::KeyCode key =
          console::PromptKey(console, std::string(PrinterQuitPrompt) + console::AnyKeyPrompt());
      console.Message("\n");
      if (key == console::keys::Esc) {
        opening.quit = true;
        return opening;
      }
    }
    printer->SetJobTitle(run.config.IdString.Get());
    opening.error = channel.OpenPrinter(std::move(printer));
    return opening;
  }
  channel.OpenScreen(console);
  // 25 rows give a cap of 15. The file and printer branches return earlier and leave the cap
  // alone.
  run.screenNoteCap = run.ScreenRows - 10;
  return opening;
}

Status PrintCopy(ReportJob& run, ReportChannel& channel, ReportPass pass) {
  console::Console& console = run.console;
  // The screen pass leaves the window set below the heading; without widening it first, the
  // clearing would leave the heading rows standing.
  if (console.InScreen()) {
    console.SetWindow(1, 1, console::ScreenColumns, run.ScreenRows);
    console.ClearWindow();
  }
  (void)channel.Close();
  std::unique_ptr<PrinterTarget> printer = run.MakePrinter();
  // Unlike the loop at start-up this asks once: after any key, Esc included, OpenPrinter is tried
  // and its status decides.
  if (Status readiness = printer->Ready(); !readiness.ok()) {
    WarnNotReady(console, readiness);
    console::PromptKey(console, console::AnyKeyPrompt());
    console.Message("\n");
  }
  printer->SetJobTitle(run.config.IdString.Get());
  if (Status opened = channel.OpenPrinter(std::move(printer)); !opened.ok()) return opened;
  pass(run, channel);
  return {};
}

ChannelEnd EndReportChannel(ReportJob& run, ReportChannel& channel) {
  const PString<29>& reset = run.config.PrinterReset;
  // A printer channel is opened only for printed output, never for a file.
  const bool printer = channel.Kind() == ChannelKind::Printer;
  // The reset is report output like any other, so it has to be written before Close().
  if (printer && !reset.Empty()) {
    channel.Write(reset.Get());
  }
  ChannelEnd end;
  (printer ? end.warning : end.error) = channel.Close();
  return end;
}

Status FinishReportChannel(ReportJob& run, ReportChannel& channel) {
  ChannelEnd end = EndReportChannel(run, channel);
  return !end.error.ok() ? end.error : end.warning;
}

}  // namespace agendo::output
