#include "output/report_output.h"

#include "console/prompts.h"
#include "output/report_layout.h"

namespace agendo::output {
namespace {

// The warning, and on the line after it which printer and why.
void WarnNotReady(console::Console& console, const Readiness& readiness) {
  console.MessageLine(PrinterNotReadyWarning);
  console.MessageLine(std::string(PrinterReasonIndent) + readiness.reason);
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
    for (Readiness readiness; !(readiness = printer->Ready());) {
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
  run.screenNoteCap = run.ScreenRows - 10;
  return opening;
}

std::optional<std::string> PrintCopy(ReportJob& run, ReportChannel& channel) {
  console::Console& console = run.console;
  if (console.InScreen()) {
    console.SetWindow(1, 1, console::ScreenColumns, run.ScreenRows);
    console.ClearWindow();
  }
  channel.Close();
  std::unique_ptr<PrinterTarget> printer = run.MakePrinter();
  if (Readiness readiness = printer->Ready(); !readiness) {
    WarnNotReady(console, readiness);
    console::PromptKey(console, console::AnyKeyPrompt());
    console.Message("\n");
  }
  printer->SetJobTitle(run.config.IdString.Get());
  if (auto error = channel.OpenPrinter(std::move(printer))) return error;
  WriteReport(run, channel);
  return std::nullopt;
}

ChannelEnd EndReportChannel(ReportJob& run, ReportChannel& channel) {
  const PString<29>& reset = run.config.PrinterReset;
  // A printer channel is opened only for printed output, never for a file.
  const bool printer = channel.Kind() == ChannelKind::Printer;
  if (printer && !reset.Empty()) {
    channel.Write(reset.Get());
  }
  ChannelEnd end;
  (printer ? end.warning : end.error) = channel.Close();
  return end;
}

std::optional<std::string> FinishReportChannel(ReportJob& run, ReportChannel& channel) {
  ChannelEnd end = EndReportChannel(run, channel);
  return end.error ? end.error : end.warning;
}

}  // namespace agendo::output
