// The ReportChannel: where the report's text goes (the screen window under
// the page heading, the printer, or a disk file) and its page counting.
//
// Text is code page 437. On the screen it goes through the console in the
// report's colours, every byte a glyph (a line ends only with LineEnd); the printer and files receive the bytes unchanged, the
// printer with CR LF line ends, files with LF.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"
#include "console/console.h"
#include "output/printer.h"
#include "output/report_file.h"
#include "output/report_job.h"

namespace agendo::output {

enum class ChannelKind { Closed, Screen, Printer, File };

inline constexpr std::string_view PrinterDestination = "Printer (LPT1)";
// Before the line under the printer-not-ready warning that names the printer
// and the reason, and the one under the routing message that names a print
// queue.
inline constexpr std::string_view PrinterReasonIndent = "      ";
inline constexpr int PageHistorySize = 84;

// The walk's state at the start of each screen page. It keeps the newest
// PageHistorySize pages; older ones are forgotten.
class PageHistory {
 public:
  void Clear() { newest_ = 0; }
  void Record(int page, const WalkState& start);
  bool Holds(int page) const { return page >= Oldest() && page <= newest_; }
  int Oldest() const { return newest_ > PageHistorySize ? newest_ - PageHistorySize + 1 : 1; }
  const WalkState& Page(int page) const { return pages_[(page - 1) % PageHistorySize]; }

 private:
  std::array<WalkState, PageHistorySize> pages_{};
  int newest_ = 0;
};

class ReportChannel {
 public:
  ReportChannel() = default;
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;

  // Each Open closes what was open before. The failures name the file or
  // printer and the reason.
  void OpenScreen(console::Console& console);
  Status OpenPrinter(std::unique_ptr<PrinterTarget> printer);
  Status OpenFile(std::string_view name);
  // A disk file takes its name here; a failure when its report is lost.
  Status Close();

  ChannelKind Kind() const { return kind_; }
  // The interactive screen: pages pause for a key. A screen channel whose
  // console is not interactive writes the listing through without pauses.
  bool Paged() const;

  void Write(std::string_view text);
  void LineEnd();
  // Screen only: the foreground of the text that follows, on background.
  void SetColours(console::Attr foreground, console::Attr background);
  console::Console* Screen() const { return console_; }
  // The printer of an open printer channel, else null.
  const PrinterTarget* Printer() const {
    return kind_ == ChannelKind::Printer ? printer_.get() : nullptr;
  }

  std::string DestinationName;
  int PageCapacity = 0;
  int LinesOnPage = 0;
  int PageNumber = 1;
  PageHistory History;

 private:
  ChannelKind kind_ = ChannelKind::Closed;
  console::Console* console_ = nullptr;
  std::unique_ptr<PrinterTarget> printer_;
  ReportFile file_;
};

}  // namespace agendo::output
