// The report's walk and paging over fuzzed entry arrays: on the recording
// screen with scripted keys (page on, page back, Alt-P for a printed copy,
// Esc), and on a printer held in memory with fuzzed page lengths.
//
// Input: settings (flags, page length, screen rows, note limit), the span,
// the keys, up to four notes, then entries until the input ends. Entries
// are sorted by stamp as collection leaves them (unless asked not to), then
// the end marker and the reminder and look-ahead entries follow.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect/agenda_items.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "console/recording_console.h"
#include "fuzz/fuzz_input.h"
#include "output/printer.h"
#include "output/report_channel.h"
#include "output/report_layout.h"
#include "output/report_output.h"
#include "output/report_job.h"

namespace agendo::fuzz {
namespace {

class MemoryPrinter : public output::PrinterTarget {
 public:
  explicit MemoryPrinter(std::string* out) : out_(out) {}
  std::string Name() const override { return "memory"; }
  Status Ready() override { return {}; }
  Status Open() override { return {}; }
  void Write(std::string_view bytes) override { out_->append(bytes); }
  Status Close() override { return {}; }

 private:
  std::string* out_;
};

constexpr console::KeyCode Keys[] = {console::keys::Enter, console::keys::PgDn,
                                     console::keys::PgUp,  console::keys::AltP,
                                     console::keys::Space, console::keys::Home,
                                     console::keys::Esc,   console::keys::End};

// Text bytes as the table gives them: printable, a few code page 437 letters.
std::string ItemText(FuzzInput& in, std::size_t maxLength) {
  std::string text = in.Text(maxLength);
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = static_cast<char>(0x20 + u % 0x5F);
  }
  return text;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text.substr(0, width);
}

DateSerial DateNear(FuzzInput& in, DateSerial base) {
  std::uint8_t how = in.Byte();
  switch (how & 7) {
    case 0: return static_cast<DateSerial>(in.U16() % (LastValidDate + 1));
    case 1: return static_cast<DateSerial>(LastValidDate - (how >> 3));  // 2078's end
    case 2: return static_cast<DateSerial>(how >> 3);                    // 1900's start
    case 3: return static_cast<DateSerial>(29220 + (how >> 3));          // 1980's start
    default:
      return static_cast<DateSerial>(
          std::clamp<int>(base + static_cast<std::int8_t>(in.Byte()), 0, LastValidDate));
  }
}

// The printer's lines: CR LF ends each; a page starts with a form feed.
void CheckPaper(std::string paper, const ConfigBlock& config, const std::string& where) {
  // The reset string follows printed output.
  std::string reset = config.PrinterReset.Get();
  FUZZ_CHECK(paper.size() >= reset.size() &&
                 paper.compare(paper.size() - reset.size(), reset.size(), reset) == 0,
             where + ": no printer reset at the end");
  paper.resize(paper.size() - reset.size());
  const int pageLength = config.PageLength.Get();
  std::size_t pos = 0;
  int linesOnPage = 0;
  while (pos < paper.size()) {
    std::size_t end = paper.find("\r\n", pos);
    FUZZ_CHECK(end != std::string::npos, where + ": printed text does not end in CR LF");
    std::string_view line(paper.data() + pos, end - pos);
    if (!line.empty() && line[0] == '\f') {
      line.remove_prefix(1);
      linesOnPage = 0;
    }
    ++linesOnPage;
    // The title line is cut to 79 characters before its page number, as laid
    // down, so a long calendar path pushes the number past column 80.
    std::size_t widest = line.substr(0, 10) == "Calendar: " ? 79 + 5 : 80;
    FUZZ_CHECK(line.size() <= widest, where + ": printed line of " + std::to_string(line.size()) +
                                          " characters: " + std::string(line));
    // The form feed's line and the heading, then at most PageLength - 6
    // body lines, a continuation line included; the rest of a note is
    // written in one piece at the top of a page, however long it is.
    if (pageLength > 6) {
      int most = pageLength + output::MaxNoteLines + 1;
      FUZZ_CHECK(linesOnPage <= most,
                 where + ": page of more than " + std::to_string(most) + " lines");
    }
    pos = end + 2;
  }
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  using namespace agendo::fuzz;
  FuzzInput in(data, size);
  FixClockForTesting(LocalDateTime{1995, 1, 5, 9, 30, 0});

  std::uint8_t flags = in.Byte();
  ConfigBlock config = ShippedConfigBlock();
  config.AmPmTime = flags & 1;
  config.PageLength.Set(static_cast<std::uint16_t>(in.Byte() % 80));
  int screenRows = 1 + in.Byte() % 60;
  RunOptions options;
  options.NoteLimit = static_cast<std::int16_t>(static_cast<std::int8_t>(in.Byte()));
  options.WeeklySeparators = flags & 2;
  options.RemindersOnly = flags & 4;
  bool toPrinter = flags & 8;
  bool unsorted = flags & 16;
  bool interactive = !(flags & 32);
  options.CalendarFile = (flags & 64) ? std::string(200, 'C') : "/SK2/TIMEPLAN/APP.DB";
  options.BeginDate = DateNear(in, 34703);
  options.EndDate =
      (flags & 128) ? static_cast<DateSerial>(in.U16())
                    : static_cast<DateSerial>(std::min<int>(options.BeginDate + in.Byte(), 65535));

  console::RecordingConsole console(screenRows, interactive);
  int keyCount = in.Byte() % 32;
  for (int i = 0; i < keyCount; ++i) console.QueueKey(Keys[in.Byte() % std::size(Keys)]);

  NoteStore store;
  std::vector<const NoteBuffer*> notes;
  int noteCount = in.Byte() % 5;
  for (int i = 0; i < noteCount; ++i) {
    std::string body = in.Text(255);
    std::string repeated;
    int times = 1 + in.Byte() % 16;  // long notes from short input
    for (int k = 0; k < times; ++k) repeated += body;
    NoteBuffer note(repeated.size() + 2);
    note[0] = static_cast<std::uint8_t>(note.size() & 0xFF);
    note[1] = static_cast<std::uint8_t>(note.size() >> 8);
    std::copy(repeated.begin(), repeated.end(), note.begin() + 2);
    notes.push_back(store.Keep(std::move(note)));
  }

  AgendaItems items;
  EntryArray& entries = items.entries;
  output::ReportJob run(console, config, options, items);
  run.Today = DateNear(in, options.BeginDate);
  run.AsOfDate = FormatDate(PictureAsOfDate, run.Today);
  run.AsOfTime = "09:30am";
  std::string paper;
  run.MakePrinter = [&paper] { return std::make_unique<MemoryPrinter>(&paper); };

  static constexpr EntryKind Kinds[] = {EntryKind::ToDo, EntryKind::Untimed, EntryKind::Timed};
  std::vector<AppointmentEntry> collected;
  while (in.Left() > 0 && collected.size() < 900) {
    std::uint8_t k = in.Byte();
    AppointmentEntry e;
    e.Kind = Kinds[k % 3];
    e.Marks = static_cast<std::uint8_t>((k >> 3) & 31);
    if ((k & 0xC0) == 0xC0) {  // any kind, any marks, now and then
      const std::uint16_t bits = in.U16();
      e.Kind = static_cast<EntryKind>(bits % 8);
      e.Marks = static_cast<std::uint8_t>(bits >> 8);
      e.TaskPriority = static_cast<Priority>(bits / 8 % 4);
      e.TaskStatus = static_cast<std::uint8_t>(bits >> 4);
    }
    DateSerial date = DateNear(in, options.BeginDate);
    int hour = in.Byte() % 26, minute = in.Byte() % 60;
    e.Stamp = PackDateTime(date, hour, minute, e.Kind == EntryKind::Timed ? 56 : 3);
    e.Start = TimeFromHms(hour, minute, 0);
    if (k & 4) e.End = ShiftTime(e.Start, 0, k, 0);
    if (date != NoDate && DmyFromDate(date).year < 1980) e.Date = date;
    e.Text.Set(Padded(ItemText(in, 65), 65));
    std::uint8_t n = in.Byte();
    if (!notes.empty() && n % 2) e.Note = notes[n / 2 % notes.size()];
    int copies = 1 + (n >> 5);  // the same item several times fills pages fast
    for (int c = 0; c < copies; ++c) collected.push_back(e);
  }
  if (!unsorted) {
    std::stable_sort(collected.begin(), collected.end(),
                     [](const AppointmentEntry& a, const AppointmentEntry& b) {
                       return a.Stamp < b.Stamp;
                     });
  }
  // The collected entries (at most 845), the end marker, then marked items.
  std::size_t taken = 0;
  for (; taken < collected.size() && entries.EntryCount < EntryCapacity - 8; ++taken) {
    *entries.TakeEntry() = collected[taken];
  }
  AppointmentEntry* marker = entries.TakeEntry();
  marker->Kind = EntryKind::EndMarker;
  marker->Stamp = PackDateTime(options.EndDate, 0, 0, 0);
  marker->Text.Set("       ***** End of Selected Appointment Data *****        ");
  items.firstAppendedIndex = static_cast<std::int16_t>(entries.EntryCount + 1);
  for (int i = 0; i < 6 && taken < collected.size(); ++i, ++taken) {
    AppointmentEntry* e = entries.TakeEntry();
    e->Kind = (i % 2) ? EntryKind::LookAhead : EntryKind::Reminder;
    e->Stamp = marker->Stamp;
    e->NotedDate = EntryDate(collected[taken]);
    e->Text = collected[taken].Text;
  }

  std::string where = "flags " + std::to_string(flags) + " rows " + std::to_string(screenRows) +
                      " page length " + std::to_string(config.PageLength.Get()) + " entries " +
                      std::to_string(entries.EntryCount);
  output::BuildWeekEnds(run);
  FUZZ_CHECK(!run.WeekEnds.empty(), where);
  FUZZ_CHECK(std::is_sorted(run.WeekEnds.begin(), run.WeekEnds.end()), where);

  output::ReportChannel channel;
  if (toPrinter) {
    options.ToPrinter = true;
    output::ChannelOpening opening = output::OpenReportChannel(run, channel);
    FUZZ_CHECK(opening.Opened(), where);
    output::WriteReport(run, channel);
    FUZZ_CHECK(output::FinishReportChannel(run, channel).ok(), where);
    CheckPaper(paper, config, where);
  } else {
    console.BeginScreen(false);
    run.ScreenRows = console.Rows();
    output::OpenReportChannel(run, channel);
    FUZZ_CHECK(run.NoteLimit() < 0 || run.NoteLimit() <= run.ScreenRows - 10 ||
                   run.NoteLimit() <= 0,
               where);
    output::WriteReport(run, channel);
    if (run.AlsoPrint) {
      FUZZ_CHECK(output::PrintCopy(run, channel).ok(), where);
    }
    (void)output::FinishReportChannel(run, channel);
    console.EndScreen();
    if (run.AlsoPrint) CheckPaper(paper, config, where + " (copy)");
  }
  return 0;
}
