// Whole report runs in-process for the tests here: a data folder written by
// mkappdb from a text description into a temporary directory, the clock
// fixed at Thursday 5 January 1995, 09:30, a recording console and the
// shipped settings block (which a test may change), and the run driven
// through RunReport with that directory as the working directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collect/entries.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "common/file_search.h"
#include "console/recording_console.h"
#include "output/testing/report_fixture.h"
#include "testing/fixed_clock.h"
#include "testing/temp_dir.h"

namespace agendo::testing {

// An entry as the run left it, its note's bytes copied out.
struct Entry {
  EntryKind kind = EntryKind::Untimed;
  std::uint8_t marks = 0;
  PackedDateTime stamp = 0;
  DateSerial date = NoDate;  // EntryDate
  std::string text;          // the description column, as the report shows it
  bool hasNote = false;
  std::string note;

  EntryKind Kind() const { return kind; }
  Hms Time() const { return TimeOfStamp(stamp); }
  std::string Trimmed() const;  // text without trailing blanks
};

struct RunResult {
  int status = -1;
  bool completed = false;      // the entry array was completed
  std::vector<Entry> entries;  // entry n at [n - 1]
  int firstAppended = 0;
  int skipped = 0;
  std::string calendarDir;
  int noteLimit = 0;  // as the run left it (capped for the screen)
  int rowsRead = 0;   // table rows the collection read
  std::string messages;

  // The entries before the end marker, and the reminder and look-ahead
  // entries after it.
  std::vector<Entry> Listed() const;
  std::vector<Entry> Appended() const;
  // The trimmed texts of Listed().
  std::vector<std::string> ListedTexts() const;
};

DateSerial Day(int day, int month = 1, int year = 1995);

class AgendoFixture {
 public:
  AgendoFixture();
  ~AgendoFixture();
  AgendoFixture(const AgendoFixture&) = delete;
  AgendoFixture& operator=(const AgendoFixture&) = delete;

  // Writes the data folder the description gives into the directory (or a
  // folder `sub` of it); relative dates count from 5 January 1995.
  void WriteData(std::string_view description, std::string_view sub = "");
  // The same from a description file.
  void WriteDataFile(const std::string& path, std::string_view sub = "");

  // A whole run with the directory as the working directory.
  RunResult Run(const std::vector<std::string>& args);

  const std::string& Dir() const { return dir_.path(); }
  std::string File(std::string_view name) const { return dir_.File(name); }

  ConfigBlock config;
  console::RecordingConsole console{25, true};
  // Off: the collection reads every one-time appointment, however late.
  bool passOverLateAppointments = true;
  // Off: with a reminder character every row before the span is decoded.
  bool passOverUnmarked = true;
  SearchPlaces places;  // none besides the name itself unless a test sets them

 private:
  FixedClock clock_;
  TempDir dir_;
};

// The directory of the project's sources (for fixture files).
std::string SourceDir();

}  // namespace agendo::testing
