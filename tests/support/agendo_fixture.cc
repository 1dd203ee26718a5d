/*
 * Sets up and drives complete report runs for tests, then flattens what each run left into plain
 * values. Text descriptions are parsed and written out as a data folder, which has to exist before
 * a run that is to read it. Run then enters that directory, hooks into the report through two
 * callbacks and copies the entries out. The config, console and pass-over flags belong to the
 * fixture, so changes to them carry over from one run to the next.
 */
#include "collect/entry_text.h"
#include "tests/support/agendo_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "report/options.h"
#include "report/run.h"
#include "tools/description.h"
#include "tools/folder.h"

namespace agendo::testing {

std::string Entry::Trimmed() const {
  std::string t = text;
  // For empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

std::vector<Entry> RunResult::Listed() const {
  // firstAppended counts from 1 and the end marker sits just before it: with 5, entries 1 to 3 are
  // listed, 4 is the marker and 5 onwards are appended. At 0 or 1 nothing is listed and Appended()
  // returns every entry.
  const std::size_t n = firstAppended > 1 ? static_cast<std::size_t>(firstAppended - 2) : 0;
  return std::vector<Entry>(entries.begin(), entries.begin() + std::min(n, entries.size()));
}

std::vector<Entry> RunResult::Appended() const {
  const std::size_t n = firstAppended > 1 ? static_cast<std::size_t>(firstAppended - 1) : 0;
  return std::vector<Entry>(entries.begin() + std::min(n, entries.size()), entries.end());
}

std::vector<std::string> RunResult::ListedTexts() const {
  std::vector<std::string> texts;
  for (const Entry& e : Listed()) texts.push_back(e.Trimmed());
  return texts;
}

DateSerial Day(int day, int month, int year) { return DateFromDmy(day, month, year); }

std::string SourceDir() {
  const char* dir = std::getenv("AGENDO_SOURCE_DIR");
  // An environment variable that is set but empty counts as unset and falls back to the
  // compiled-in macro.
  return dir && *dir ? dir : AGENDO_SOURCE_DIR;
}

AgendoFixture::AgendoFixture() : config(ShippedConfigBlock()) {}

AgendoFixture::~AgendoFixture() = default;

void AgendoFixture::WriteData(std::string_view description, std::string_view sub) {
  mkappdb::ParseContext context;
  context.today = mkappdb::ParadoxDay(kNow.year, kNow.month, kNow.day);
  // Starts empty on each call, so notes and tasks from an earlier description are not merged in.
  mkappdb::Folder folder;
  if (auto read = mkappdb::ParseDescription(description, context, folder); !read.ok())
    throw std::runtime_error("description: " + read.message());
  const std::string target = sub.empty() ? Dir() : File(sub);
  if (auto written = mkappdb::WriteFolder(folder, target); !written.ok())
    throw std::runtime_error("mkappdb: " + written.message());
}

void AgendoFixture::WriteDataFile(const std::string& path, std::string_view sub) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  WriteData(std::string(std::istreambuf_iterator<char>(in), {}), sub);
}

RunResult AgendoFixture::Run(const std::vector<std::string>& args) {
  RunResult result;
  report::RunSeams seams;
  seams.BeforeCollection = [this](TableCursor& c) {
    c.PassOverLateAppointments = passOverLateAppointments;
    c.PassOverUnmarked = passOverUnmarked;
  };
  // Fills result by reference while the run's own data is still at hand; if this is never called,
  // completed stays false and entries empty.
  seams.AfterCompletion = [&result](const report::GatheredRun& run) {
    const EntryArray& entries = run.items.entries;
    result.completed = true;
    result.rowsRead = run.cursor.RowsRead;
    result.firstAppended = run.items.firstAppendedIndex;
    result.skipped = entries.SkippedCount;
    result.calendarDir = run.setup.calendarFolder;
    result.noteLimit = run.noteLimit;
    for (int n = 1; n <= entries.EntryCount; ++n) {
      const AppointmentEntry& a = entries[n];
      Entry e;
      e.kind = a.Kind;
      e.marks = a.Marks;
      e.stamp = a.Stamp;
      e.date = EntryDate(a);
      e.text = EntryText(a, EndTimeStyleOf(run.setup.settings, run.setup.endTimePicture));
      if (a.Note != nullptr) {
        e.hasNote = true;
        // The copy leaves out the note's first two elements, so the note must hold at least two.
        e.note.assign(a.Note->begin() + 2, a.Note->end());
      }
      result.entries.push_back(std::move(e));
    }
  };
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr || ::chdir(Dir().c_str()) != 0)
    throw std::runtime_error("cannot change to the test directory");
  // The console accumulates across runs; remembering its length keeps earlier messages out of this
  // result.
  const std::size_t before = console.Messages().size();
  result.status = report::RunReport(console, config, report::CommandLine(args), places, seams);
  result.messages = console.Messages().substr(before);
  if (::chdir(cwd) != 0) throw std::runtime_error("cannot change back");
  return result;
}

}  // namespace agendo::testing
