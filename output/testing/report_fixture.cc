/*
 * Builds a small report run by hand and drives it through the report functions, giving back the
 * bytes they wrote or leaving them on the recording console. The entry helpers all end in Add,
 * which fills the next slot of the entry array, so the order of calls is the order of the entries.
 * RunToFile, RunToPrinter and RunOnScreen first set the destination in options, then call
 * BuildWeekEnds, open a channel, write the report and finish the channel. Entries, notes and
 * settings must therefore be in place before a run.
 */
#include "output/testing/report_fixture.h"

#include <stdexcept>

#include "output/report_layout.h"
#include "output/report_output.h"

namespace agendo::output::testing {

std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text);
  // Text longer than width is kept whole, not cut.
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // "a\nb" and "a\nb\n" both give two lines, an empty text gives none, and "\n\n" gives two empty
  // ones.
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

DateSerial Day(int day, int month, int year) { return DateFromDmy(day, month, year); }

ReportFixture::ReportFixture() : config(ShippedConfigBlock()) {
  options.BeginDate = Day(5);
  options.EndDate = Day(11);
  options.CalendarFile = "/SK2/TIMEPLAN/APP.DB";
  options.OutputFile = dir.File("APP.RPT");
  options.NoteLimit = 50;
  run.Today = Day(5);
  run.AsOfDate = "01/05/95 ";
  run.AsOfTime = "09:30am";
  run.ScreenRows = 25;
}

AppointmentEntry& ReportFixture::Add(EntryKind kind, std::uint8_t marks, DateSerial date, int hour,
                                     int minute, int second, std::string_view text) {
  AppointmentEntry* e = entries.TakeEntry();
  if (e == nullptr) throw std::runtime_error("entry array full");
  e->Kind = kind;
  e->Marks = marks;
  e->Stamp = PackDateTime(date, hour, minute, second);
  // Start drops the seconds that Stamp keeps: a Timed entry at 9:30 is stamped 9:30:56 but starts
  // at 9:30:00.
  if (kind == EntryKind::Timed) e->Start = TimeFromHms(hour, minute, 0);
  e->Text.Set(text);
  return *e;
}

AppointmentEntry& ReportFixture::Untimed(DateSerial date, std::string_view text,
                                         std::uint8_t marks) {
  return Add(EntryKind::Untimed, marks, date, 0, 0, 0, Padded(text));
}

AppointmentEntry& ReportFixture::Timed(DateSerial date, int hour, int minute, std::string_view text,
                                       std::uint8_t marks) {
  return Add(EntryKind::Timed, marks, date, hour, minute, 56, Padded(text));
}

AppointmentEntry& ReportFixture::Task(DateSerial date, std::string_view text, std::uint8_t marks) {
  return Add(EntryKind::ToDo, marks, date, 0, 0, 3, Padded(text));
}

AppointmentEntry& ReportFixture::EndMarker() {
  std::string text = "       ***** End of Selected Appointment Data *****        ";
  AppointmentEntry& e = Add(EntryKind::EndMarker, 0, options.EndDate, 0, 0, 0, text);
  // Call this after the span's entries and before Marked, since the index is taken once, here.
  // With 3 entries and the marker, EntryCount is 4 and the index 5.
  items.firstAppendedIndex = static_cast<std::int16_t>(entries.EntryCount + 1);
  return e;
}

AppointmentEntry& ReportFixture::Marked(EntryKind kind, DateSerial date, std::string_view text) {
  // The stamp takes EndDate; the caller's date goes only into NotedDate. Text is cut at 65
  // characters but not padded.
  AppointmentEntry& e = Add(kind, 0, options.EndDate, 0, 0, 0, text.substr(0, 65));
  e.NotedDate = date;
  return e;
}

const NoteBuffer* ReportFixture::Note(std::string_view text) {
  NoteBuffer buffer(text.size() + 2);
  // The size word counts its own two bytes, low byte first: 300 characters make 302, stored as 2E
  // 01. It can describe at most 65533 characters.
  buffer[0] = static_cast<std::uint8_t>(buffer.size() & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(buffer.size() >> 8);
  std::copy(text.begin(), text.end(), buffer.begin() + 2);
  return notes.Keep(std::move(buffer));
}

std::string ReportFixture::RunToFile(bool asPrinter) {
  options.ToFile = true;
  options.ToPrinter = asPrinter;
  BuildWeekEnds(run);
  ReportChannel channel;
  ChannelOpening opening = OpenReportChannel(run, channel);
  if (!opening.Opened()) throw std::runtime_error("report file not opened");
  WriteReport(run, channel);
  if (!FinishReportChannel(run, channel).ok()) throw std::runtime_error("report file not written");
  return ReadWholeFile(options.OutputFile);
}

std::string ReportFixture::RunToPrinter() {
  std::string path = dir.File("printer.out");
  // The path is captured by copy because MakePrinter stays in run after this function has
  // returned.
  run.MakePrinter = [path] { return MakeDevicePrinter(path); };
  options.ToFile = false;
  options.ToPrinter = true;
  BuildWeekEnds(run);
  ReportChannel channel;
  ChannelOpening opening = OpenReportChannel(run, channel);
  if (!opening.Opened()) throw std::runtime_error("printer not opened");
  WriteReport(run, channel);
  if (!FinishReportChannel(run, channel).ok()) throw std::runtime_error("printer not written");
  return ReadWholeFile(path);
}

void ReportFixture::RunOnScreen() {
  options.ToFile = false;
  options.ToPrinter = false;
  console.BeginScreen(false);
  run.ScreenRows = console.Rows();
  BuildWeekEnds(run);
  ReportChannel channel;
  OpenReportChannel(run, channel);
  WriteReport(run, channel);
  if (run.AlsoPrint) (void)PrintCopy(run, channel);
  (void)FinishReportChannel(run, channel);
}

}  // namespace agendo::output::testing
