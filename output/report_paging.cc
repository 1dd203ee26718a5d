#include "output/report_paging.h"

#include <algorithm>

#include "console/prompts.h"
#include "output/report_layout.h"

namespace agendo::output {
namespace {

constexpr int Unbroken = 9999;
constexpr int HeadingRows = 5;
constexpr int PaperHeadingLines = 6;  // the heading and the line end after the form feed

std::string Centred79(std::string_view text) {
  std::size_t left = text.size() < 79 ? (79 - text.size()) / 2 : 0;
  std::string line(left, ' ');
  line += text;
  if (line.size() < 79) line.append(79 - line.size(), ' ');
  return line;
}

// The window under the heading: rows 6 to ScreenRows.
int WindowBottom(const ReportJob& run) { return std::max(run.ScreenRows, HeadingRows + 1); }
int WindowRows(const ReportJob& run) { return WindowBottom(run) - HeadingRows; }
// The body lines of a screen page: the window under the heading less two
// rows, its last for the prompt.
int PageCapacity(const ReportJob& run) { return std::max(1, run.ScreenRows - 7); }

bool NextOnSameDay(const ReportJob& run, const WalkState& walk) {
  return walk.DayShown && walk.ItemIndex <= run.items.entries.EntryCount &&
         EntryDate(run.items.entries[walk.ItemIndex]) == walk.LastDayDate;
}

void PaperBreak(ReportJob& run, ReportChannel& channel, const WalkState& walk) {
  channel.LinesOnPage = 0;
  channel.Write("\f");
  channel.LineEnd();
  ++channel.PageNumber;
  PageHeading(run, channel);
  if (NextOnSameDay(run, walk)) ContinuationLine(run, channel, walk);
}

}  // namespace

const std::string& PrintConfirmPrompt() {
  static const std::string text =
      Centred79("Copy of report will also be printed ... Press Any Key to Continue");
  return text;
}

int FirstItemOfPass(const ReportJob& run) {
  return run.options.RemindersOnly ? std::max(int{run.items.firstAppendedIndex}, 1) : 1;
}

void RoutingLines(ReportJob& run, ReportChannel& channel) {
  console::Console& console = run.console;
  console.ProgressLine(run.config.IdString.Get() +
                       ": AGENDO being routed to: " + channel.DestinationName);
  // A print queue is named on the line after, as part of the routing line.
  const PrinterTarget* printer = channel.Printer();
  if (printer != nullptr && !printer->QueueName().empty()) {
    console.ProgressLine(std::string(PrinterReasonIndent) + printer->Name());
  }
}

void BeginReportPass(ReportJob& run, ReportChannel& channel, WalkState& walk) {
  const ConfigBlock& cfg = run.config;
  const RunOptions& options = run.options;
  console::Console& console = run.console;
  walk = WalkState{};
  walk.ItemIndex = FirstItemOfPass(run);

  const bool screen = channel.Kind() == ChannelKind::Screen;
  if (screen) {
    if (channel.Paged()) {
      console.SetAttr(console::ColourAttr(cfg.ColorStdFore, cfg.ColorStdBack));
      console.SetWindow(1, 1, console::ScreenColumns, WindowBottom(run));
      console.ClearWindow();
    }
  } else if (channel.Kind() == ChannelKind::Printer || options.ToPrinter) {
    // The printer, or a disk file laid out for it (/P with /F).
    if (!cfg.PrinterSetup.Empty()) {
      channel.Write(cfg.PrinterSetup.Get());
      channel.LineEnd();
    }
    int capacity = cfg.PageLength.Get() - PaperHeadingLines;
    channel.PageCapacity = capacity > 0 ? capacity : Unbroken;
  } else {
    // A disk file alone is paper without page breaks.
    channel.PageCapacity = Unbroken;
  }
  if (!screen) {
    channel.DestinationName =
        channel.Kind() == ChannelKind::File ? options.OutputFile : std::string(PrinterDestination);
  }

  channel.PageNumber = 1;
  PageHeading(run, channel);

  if (screen) {
    if (channel.Paged()) {
      console.SetWindow(1, HeadingRows + 1, console::ScreenColumns, WindowBottom(run));
      console.ClearWindow();
      channel.PageCapacity = PageCapacity(run);
    } else {
      channel.PageCapacity = Unbroken;  // written through, heading once
    }
  } else {
    RoutingLines(run, channel);
  }
  channel.LinesOnPage = 0;
  channel.History.Clear();
  channel.History.Record(1, walk);
}

PageTurn AfterItem(ReportJob& run, ReportChannel& channel, WalkState& walk) {
  const bool left = walk.ItemIndex <= run.items.entries.EntryCount || walk.NotePending;
  if (channel.Kind() == ChannelKind::Screen) {
    if (!channel.Paged()) return PageTurn::None;
    if (!left) channel.LinesOnPage = channel.PageCapacity + 1;  // the listing's end pauses
    if (channel.LinesOnPage < channel.PageCapacity) return PageTurn::None;
    return ScreenPause(run, channel, walk);
  }
  // On paper a full page ends only when something is left to write.
  if (!left || channel.LinesOnPage < channel.PageCapacity) return PageTurn::None;
  PaperBreak(run, channel, walk);
  return PageTurn::Paper;
}

PageTurn ScreenPause(ReportJob& run, ReportChannel& channel, WalkState& walk) {
  const ConfigBlock& cfg = run.config;
  console::Console& console = run.console;
  channel.LinesOnPage = 0;
  console.SetAttr(console::ColourAttr(cfg.ColorMsgFore, cfg.ColorMsgBack));
  console.GotoXY(1, WindowRows(run));
  console.Flush();
  console::KeyCode key = console::PromptKey(console, console::PagePrompt());

  PageTurn turn = PageTurn::Next;
  if (key == console::keys::Esc) {
    walk.Ended = true;
    return PageTurn::Ended;
  }
  if (key == console::keys::PgUp) {
    turn = PageTurn::Back;
    PageHistory& history = channel.History;
    if (channel.PageNumber > 1 && history.Holds(channel.PageNumber - 1)) {
      --channel.PageNumber;
      walk = history.Page(channel.PageNumber);
    } else if (channel.PageNumber > 1 && history.Holds(channel.PageNumber)) {
      walk = history.Page(channel.PageNumber);  // the oldest page kept, shown again
    } else {
      channel.PageNumber = 1;
      walk = WalkState{};
      walk.ItemIndex = FirstItemOfPass(run);
    }
  } else {
    if (key == console::keys::AltP) {
      run.AlsoPrint = true;
      console.Beep(800, 100);
      console.GotoXY(1, WindowRows(run));
      console.Flush();
      console::PromptKey(console, PrintConfirmPrompt());
    }
    ++channel.PageNumber;
  }

  // A terminal resized during the wait: the next page has its rows.
  if (console.TakeNewSize()) {
    run.ScreenRows = console.Rows();
    console.SetWindow(1, HeadingRows + 1, console::ScreenColumns, WindowBottom(run));
    channel.PageCapacity = PageCapacity(run);
  }
  console.SetAttr(console::ColourAttr(cfg.ColorStdFore, cfg.ColorStdBack));
  console.ClearWindow();
  if (NextOnSameDay(run, walk) || walk.NotePending) ContinuationLine(run, channel, walk);
  channel.History.Record(channel.PageNumber, walk);
  return turn;
}

}  // namespace agendo::output
