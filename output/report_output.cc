#include "output/report_output.h"

#include "console/prompts.h"
#include "output/report_layout.h"

namespace agendo::output {
namespace {

// The warning, and on the line after it which printer and why.
void WarnNotReady(console::Console& console, const Status& readiness) {
  console.MessageLine(PrinterNotReadyWarning);
  console.MessageLine(std::string(PrinterReasonIndent) + readiness.message());
}

}  // namespace

ChannelOpening OpenReportChannel(ReportRun& run, ReportChannel& channel) {
  RunOptions& options = run.options;
  console::Console& console = run.console;
  ChannelOpening opening;
  if (options.ToFile) {
    opening.error = channel.OpenFile(options.OutputFile);
    return opening;
  }
  if (options.ToPrinter) {
    std::unique_ptr<PrinterTarget> printer = run.MakePrinter();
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
  int cap = run.ScreenRows - 10;
  if (options.NoteLimit >= 0 && options.NoteLimit > cap) {
    options.NoteLimit = static_cast<std::int16_t>(cap);
  }
  return opening;
}

Status PrintCopy(ReportRun& run, ReportChannel& channel) {
  console::Console& console = run.console;
  if (console.InScreen()) {
    console.SetWindow(1, 1, console::ScreenColumns, run.ScreenRows);
    console.ClearWindow();
  }
  (void)channel.Close();
  std::unique_ptr<PrinterTarget> printer = run.MakePrinter();
  if (Status readiness = printer->Ready(); !readiness.ok()) {
    WarnNotReady(console, readiness);
    console::PromptKey(console, console::AnyKeyPrompt());
    console.Message("\n");
  }
  printer->SetJobTitle(run.config.IdString.Get());
  if (Status opened = channel.OpenPrinter(std::move(printer)); !opened.ok()) return opened;
  run.options.ToPrinter = true;
  run.options.ToScreen = false;
  WriteReport(run, channel);
  return {};
}

ChannelEnd EndReportChannel(ReportRun& run, ReportChannel& channel) {
  const RunOptions& options = run.options;
  const PString<29>& reset = run.config.PrinterReset;
  const bool printer = channel.Kind() == ChannelKind::Printer;
  if (printer && options.ToPrinter && !options.ToFile && !reset.Empty()) {
    channel.Write(reset.Get());
  }
  ChannelEnd end;
  (printer ? end.warning : end.error) = channel.Close();
  return end;
}

Status FinishReportChannel(ReportRun& run, ReportChannel& channel) {
  ChannelEnd end = EndReportChannel(run, channel);
  return !end.error.ok() ? end.error : end.warning;
}

}  // namespace agendo::output
