// Test helpers for the report: a hand-built run (entries, settings, a
// recording console) and ways to run it to a file, a printer file or the
// screen. Today is fixed at Thursday 5 January 1995 and the span runs to
// Wednesday 11 January.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collect/agenda_items.h"
#include "common/config_block.h"
#include "common/run_options.h"
#include "console/recording_console.h"
#include "output/report_channel.h"
#include "output/report_job.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace agendo::output::testing {

using ::agendo::testing::ReadWholeFile;
using ::agendo::testing::TempDir;
using ::agendo::testing::WriteWholeFile;

// Text as the collectors leave it: padded with blanks to 65 characters.
std::string Padded(std::string_view text, std::size_t width = 65);

// The lines of a file's text split at '\n' (a last line without a line end
// is kept).
std::vector<std::string> SplitLines(std::string_view text);

DateSerial Day(int day, int month = 1, int year = 1995);

struct ReportFixture {
  ReportFixture();

  console::RecordingConsole console{25, true};
  ConfigBlock config;
  RunOptions options;
  AgendaItems items;
  EntryArray& entries = items.entries;
  NoteStore& notes = items.notes;
  ReportJob run{console, config, options, items};
  TempDir dir;

  // Entries, appended in the order given (tests give them sorted).
  // Timed entries start at hour:minute; `marks` are EntryMark bits.
  AppointmentEntry& Add(EntryKind kind, std::uint8_t marks, DateSerial date, int hour, int minute,
                        int second, std::string_view text);
  AppointmentEntry& Untimed(DateSerial date, std::string_view text, std::uint8_t marks = 0);
  AppointmentEntry& Timed(DateSerial date, int hour, int minute, std::string_view text,
                          std::uint8_t marks = 0);
  // A task line: a ToDo entry without a priority, its text the whole column.
  AppointmentEntry& Task(DateSerial date, std::string_view text, std::uint8_t marks = 0);
  // The end marker dated EndDate; FirstAppendedIndex follows it.
  AppointmentEntry& EndMarker();
  // A reminder or look-ahead entry noted on `date`, stamped like the end
  // marker.
  AppointmentEntry& Marked(EntryKind kind, DateSerial date, std::string_view text);
  // A note buffer holding text (size word first).
  const NoteBuffer* Note(std::string_view text);

  // BuildWeekEnds, then a whole report to a disk file (with /P when
  // asPrinter); gives the file's bytes.
  std::string RunToFile(bool asPrinter = false);
  // A whole report to a printer that is a file; gives its bytes.
  std::string RunToPrinter();
  // A whole report on the (recording) screen, started as the driver does.
  void RunOnScreen();
};

}  // namespace agendo::output::testing
