/*
 * Draws one calendar page per month and sends it where the channel's kind points. MonthPass
 * gathers the items and months once, in its constructor, and lays each page out afresh from them
 * with the rows that route allows. A paged screen gets coloured runs placed through the console,
 * while the other routes write whole lines through the channel without colour. The pass can change
 * the job as it runs: AlsoPrint when a copy is ordered, ScreenRows after a resize.
 */
#include "output/month_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/prompts.h"
#include "output/month_grid.h"
#include "output/report_paging.h"

namespace agendo::output {
namespace {

console::Attr RoleColours(const ConfigBlock& cfg, GridRole role) {
  switch (role) {
    case GridRole::Title:
    case GridRole::DayNumber:
    case GridRole::Holiday: return console::ColourAttr(cfg.ColorHighlightFore, cfg.ColorStdBack);
    case GridRole::Today: return console::ColourAttr(cfg.ColorMsgFore, cfg.ColorMsgBack);
    case GridRole::HolidayDay: return console::ColourAttr(cfg.ColorReminder, cfg.ColorStdBack);
    case GridRole::Task: return console::ColourAttr(cfg.ColorTask, cfg.ColorStdBack);
    case GridRole::More:
    case GridRole::Legend: return console::ColourAttr(cfg.ColorNote, cfg.ColorStdBack);
    case GridRole::Frame:
    case GridRole::Appointment: break;
  }
  return console::ColourAttr(cfg.ColorStdFore, cfg.ColorStdBack);
}

// On paper a control byte of the organiser's text would break the grid's
// line: it goes out as a blank.
std::string PaperText(std::string text) {
  for (char& c : text) {
    // Where char is signed, the box line bytes such as 0xC4 are negative and would pass as below
    // 0x20, so the test needs the unsigned value.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return text;
}

class MonthPass {
 public:
  // Earlier and later are measured from whole months, not from the span's own days: with a span of
  // 10 January to 20 February, an item on 5 January counts as neither, since January's page draws
  // it.
  MonthPass(ReportJob& run, ReportChannel& channel)
      : run_(run),
        channel_(channel),
        items_(GridItems(run)),
        months_(SpanMonths(run.options.BeginDate, run.options.EndDate)) {
    if (months_.empty()) return;
    const MonthOfYear first = months_.front(), last = months_.back();
    const DateSerial from = DateFromDmy(1, first.month, first.year);
    const DateSerial to = DateFromDmy(MonthLength(last.month, last.year), last.month, last.year);
    for (const DayItem& item : items_) {
      if (item.date == NoDate) continue;
      earlier_ += item.date < from;
      later_ += item.date > to;
    }
  }

  void Write() {
    if (months_.empty()) return;
    if (channel_.Kind() == ChannelKind::Screen) {
      if (channel_.Paged()) {
        Pages();
      } else {
        Through(0, false);
      }
      return;
    }
    channel_.DestinationName = channel_.Kind() == ChannelKind::File
                                   ? run_.options.OutputFile
                                   : std::string(PrinterDestination);
    RoutingLines(run_, channel_);
    // A disk file with ToPrinter set counts as paper too, so it also gets the printer setup and
    // the form feeds.
    const bool paper = channel_.Kind() == ChannelKind::Printer || run_.options.ToPrinter;
    if (!paper) {
      Through(0, false);
      return;
    }
    const ConfigBlock& cfg = run_.config;
    if (!cfg.PrinterSetup.Empty()) {
      channel_.Write(cfg.PrinterSetup.Get());
      channel_.LineEnd();
    }
    // A page holds the line end after the form feed and the month.
    Through(std::max(0, cfg.PageLength.Get() - 1), true);
  }

 private:
  MonthRequest Request(std::size_t index, int rows) const {
    MonthRequest r;
    r.month = months_[index];
    r.today = run_.Today;
    r.rows = rows;
    // Only the first page names the earlier items and only the last the later ones; a single month
    // names both.
    r.earlier = index == 0 ? earlier_ : 0;
    r.later = index + 1 == months_.size() ? later_ : 0;
    if (run_.options.SearchMode) r.searchText = run_.options.SearchText;
    return r;
  }

  // Every month, each after a blank line or on paper a form feed.
  void Through(int rows, bool paper) {
    const bool raw = channel_.Kind() != ChannelKind::Screen;
    for (std::size_t i = 0; i < months_.size(); ++i) {
      if (i > 0) {
        if (paper) channel_.Write("\f");
        channel_.LineEnd();
      }
      for (const GridLine& line : LayMonth(items_, Request(i, rows))) {
        channel_.Write(raw ? PaperText(line.text) : line.text);
        channel_.LineEnd();
      }
    }
  }

  // The screen: a month a page, until Esc or a key after the last.
  void Pages() {
    console::Console& console = run_.console;
    const ConfigBlock& cfg = run_.config;
    std::size_t page = 0;
    while (true) {
      const int rows = run_.ScreenRows;
      console.SetAttr(console::ColourAttr(cfg.ColorStdFore, cfg.ColorStdBack));
      console.SetWindow(1, 1, console::ScreenColumns, rows);
      console.ClearWindow();
      const std::vector<GridLine> lines = LayMonth(items_, Request(page, rows - 1));
      // The last row is kept for the prompt. A month can be longer than the limit, as each week
      // keeps a row of items: six weeks take at least 16 lines, so 10 screen rows show the first
      // 9.
      for (int row = 1; row < rows && row <= static_cast<int>(lines.size()); ++row) {
        const GridLine& line = lines[row - 1];
        for (const GridRun& run : line.runs) {
          // Runs count bytes from 0 and the console columns from 1; a code page 437 byte fills one
          // cell.
          console.PutText(row, static_cast<int>(run.begin) + 1,
                          line.text.substr(run.begin, run.length), RoleColours(cfg, run.role));
        }
      }
      console.SetAttr(console::ColourAttr(cfg.ColorMsgFore, cfg.ColorMsgBack));
      console.GotoXY(1, rows);
      console.Flush();
      const console::KeyCode key = console::PromptKey(console, console::PagePrompt());
      if (key == console::keys::Esc) return;
      if (key == console::keys::PgUp) {
        if (page > 0) --page;
      } else {
        if (key == console::keys::AltP) {
          // Only the order is noted here. The key that answers the confirmation is not looked at,
          // so even Esc there goes on to the next month, or ends the pass after the last.
          run_.AlsoPrint = true;
          console.Beep(800, 100);
          console.GotoXY(1, rows);
          console.Flush();
          console::PromptKey(console, PrintConfirmPrompt());
        }
        if (++page == months_.size()) return;
      }
      // A terminal resized during the wait: the next page has its rows.
      if (console.TakeNewSize()) run_.ScreenRows = console.Rows();
    }
  }

  ReportJob& run_;
  ReportChannel& channel_;
  const std::vector<DayItem> items_;
  const std::vector<MonthOfYear> months_;
  int earlier_ = 0, later_ = 0;
};

}  // namespace

void WriteMonthReport(ReportJob& run, ReportChannel& channel) { MonthPass(run, channel).Write(); }

}  // namespace agendo::output
