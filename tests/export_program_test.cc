// The built agendo with --ics and --json: the start-up errors of a report
// run, files written whole or not at all and never over the organiser's
// files, and nothing else touched. The files' contents are checked against
// independent parties in tests/export/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collect/testing/appointment_table_layout.h"
#include "testing/paradox_tables.h"
#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kUsageStart = kBannerLine + "Usage: AGENDO [Options]\n";

// agendo started in `dir` with `args` and ended by SIGTERM as soon as the
// shell condition `ready` holds, tried at most `tries` times with `pause`
// between; its output is "status N".
ProgramRun TermWhen(const std::string& dir, const std::string& args, const std::string& ready,
                    int tries, const std::string& pause) {
  const std::string script = "cd " + Quoted(dir) + " || exit 1\n" + Quoted(kAgendoBin) + " " +
                             args +
                             " </dev/null >/dev/null 2>&1 &\n"
                             "pid=$!; i=0\n"
                             "until " +
                             ready +
                             "; do\n"
                             "  i=$((i + 1)); [ $i -lt " +
                             std::to_string(tries) +
                             " ] || { kill -KILL $pid; echo no temporary files; exit 1; }\n"
                             "  " +
                             pause +
                             "\n"
                             "done\n"
                             "kill -TERM $pid; wait $pid; echo status $?\n";
  return RunProgram("/bin/sh", {"-c", script});
}

class ExportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  }
  AgendoFixture f;
};

TEST_F(ExportProgramTest, StartUpErrorsLeaveNoFile) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--ics NO/SUCH/DIR/A.ICS", "NO/SUCH/DIR/A.ICS Cannot Be Created: No such file or directory"},
      {"--ics APP.DB", "APP.DB Cannot Be Created: it is the calendar table"},
      {"--json APP.PX", "APP.PX Cannot Be Created: it is the calendar table's index"},
      {"--ics A.ICS --tz Mars/Base", "Mars/Base Not Found in the System's Time Zones."},
      {"--all", "--all Needs --ics, --json or --vdir."},
      {"--tz UTC", "--tz Needs --ics, --json or --vdir."},
      {"--json", "No Argument Specified after --json."},
      // Option words are not file names; a name that begins with "-" is
      // written ./-name.
      {"--ics --all", "No Argument Specified after --ics."},
      {"--json --ics x.ics", "No Argument Specified after --json."},
      {"--ics /F", "No Argument Specified after --ics."},
      {"--json -x.json", "No Argument Specified after --json."},
      {"--ics - --tz --all", "No Argument Specified after --tz."},
      {"--ics - --json -", "--ics and --json Cannot Both Go to Standard Output."},
      {"--ics A.ICS --json ./A.ICS", "--ics and --json Cannot Both Go to ./A.ICS."},
      {"--vdir", "No Argument Specified after --vdir."},
      {"--vdir --all", "No Argument Specified after --vdir."},
      {"--vdir -", "No Argument Specified after --vdir."},
      {"--vdir NO/SUCH", "NO/SUCH Cannot Be Created: No such file or directory"},
      {"--vdir APP.DB", "APP.DB Cannot Be Used: it is not a folder"},
      {"--vdir CAL --ics APP.PX", "APP.PX Cannot Be Created: it is the calendar table's index"},
  };
  const std::string table = ReadWholeFile(f.File("APP.DB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto before = DirNames(f.Dir());
    ProgramRun run = RunAgendo(f.Dir(), std::string("/C APP.DB ") + c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err,
                StartsWith("  *** ERROR! - " + std::string(c.message) + "\n\n" + kUsageStart));
    EXPECT_EQ(DirNames(f.Dir()), before);
  }
  EXPECT_EQ(ReadWholeFile(f.File("APP.DB")), table);
}

// --tz takes names of the system's zone database, never paths: a FIFO or a
// file outside the zone folder is no zone (and never hangs the run).
TEST_F(ExportProgramTest, TzTakesZoneNamesNeverPaths) {
  const std::string fifo = f.File("zone");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WriteWholeFile(f.File("TZif"), std::string("TZif2") + std::string(60, '\xFF'));
  const std::string names[] = {
      "../../../../../../../.." + fifo,
      fifo,
      "../../../../../../../.." + f.File("TZif"),
      f.File("TZif"),
      "Europe/../UTC",
      "zone.tab",
      "Europe/Berlin/",
      "/UTC",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    AgendoRun r;
    r.args = "/C APP.DB --ics A.ICS --tz " + Quoted(name);
    r.seconds = 10;
    ProgramRun run = RunAgendo(f.Dir(), r);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err,
                StartsWith("  *** ERROR! - " + name + " Not Found in the System's Time Zones.\n"));
    EXPECT_FALSE(std::filesystem::exists(f.File("A.ICS")));
  }
}

// A zone of UTC writes UTC times: a TZID needs a VTIMEZONE, which UTC has not.
TEST_F(ExportProgramTest, TzUtcWritesUtcTimes) {
  for (const char* zone : {"UTC", "GMT", "Etc/UTC", "Etc/GMT", "Universal"}) {
    SCOPED_TRACE(zone);
    ProgramRun run = RunAgendo(f.Dir(), std::string("/C APP.DB --ics - --tz ") + zone);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("DTSTART:19950105T090000Z\r\nDTEND:19950105T100000Z\r\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("TZID")));
    EXPECT_THAT(run.out, Not(HasSubstr("VTIMEZONE")));
  }
}

// An absolute path, and a name written so that it cannot be an option.
TEST_F(ExportProgramTest, PathsThatLookLikeNoOptionAreTaken) {
  for (const std::string& name :
       {f.File("A.JSON"), std::string("./-b.json"), std::string("//tmp")}) {
    SCOPED_TRACE(name);
    const bool root = name == "//tmp";  // a folder: refused by the file, not the word
    ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB --json " + Quoted(name));
    EXPECT_EQ(run.status, root ? 2 : 0) << run.err;
    if (root) {
      EXPECT_THAT(run.err, StartsWith("  *** ERROR! - //tmp Cannot Be Created: Is a directory"));
    } else {
      EXPECT_THAT(ReadWholeFile(name[0] == '/' ? name : f.File(name)), HasSubstr("Dentist"));
    }
  }
}

// agendo copied away from its iCalendar module: an --ics run ends at
// start-up, every other run works; the module under ../lib/agendo (where
// make install puts it) is found.
TEST_F(ExportProgramTest, TheIcalendarModuleIsLoadedOnlyForIcs) {
  namespace fs = std::filesystem;
  const std::string bin = f.File("app/bin"), lib = f.File("app/lib/agendo");
  fs::create_directories(bin);
  fs::create_directories(lib);
  // Folders only root can change, whatever the umask: a trusted place.
  for (const std::string& d : {f.File("app"), bin, f.File("app/lib"), lib})
    fs::permissions(d, fs::perms(0755));
  const std::string agendo = bin + "/agendo";
  fs::copy_file(std::string(AGENDO_BIN_DIR) + "/agendo", agendo);
  const std::string ics = f.File("A.ICS");
  auto run = [&](const std::string& args) {
    AgendoRun r;
    r.args = "/C APP.DB " + args;
    r.program = agendo;
    return RunAgendo(f.Dir(), r);
  };
  struct Case {
    const char* name;
    std::string module;  // the bytes at app/bin/agendo-ical.so; none when empty
    const char* why;
  } cases[] = {
      {"missing", "", "agendo-ical.so not found: looked for "},
      {"not a library", "junk\n", "agendo-ical.so: file too short"},
      {"another library", ReadWholeFile("/lib/x86_64-linux-gnu/libm.so.6"),
       "agendo-ical.so is not the module of this agendo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An installed module would be found (bad_input/module_test.cc hides it).
    if (c.module.empty() && fs::exists(AGENDO_MODULE_DIR "/agendo-ical.so")) continue;
    if (!c.module.empty()) WriteWholeFile(bin + "/agendo-ical.so", c.module);
    ProgramRun r = run("--ics A.ICS");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, StartsWith("  *** ERROR! - iCalendar Export Not Available.\n"));
    EXPECT_THAT(r.err, HasSubstr(c.why));
    EXPECT_FALSE(fs::exists(ics));
    r = run("--json A.JSON");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(ReadWholeFile(f.File("A.JSON")), HasSubstr("Dentist"));
    r = run("/D 7");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Dentist"));
  }
  fs::remove(bin + "/agendo-ical.so");
  fs::copy_file(std::string(AGENDO_BIN_DIR) + "/agendo-ical.so", lib + "/agendo-ical.so");
  ProgramRun r = run("--ics A.ICS --tz Europe/Berlin");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(ReadWholeFile(ics), HasSubstr("SUMMARY:Dentist\r\n"));
}

TEST_F(ExportProgramTest, ARunThatEndsEarlyKeepsTheOldFile) {
  WriteWholeFile(f.File("OLD.ICS"), "old\n");
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /S zebra --ics OLD.ICS");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadWholeFile(f.File("OLD.ICS")), "old\n");
  run = RunAgendo(f.Dir(), "/C APP.DB /S dentist --ics OLD.ICS");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadWholeFile(f.File("OLD.ICS")), HasSubstr("SUMMARY:Dentist\r\n"));
}

// An export that does not fit on the disk: the error, the old file whole.
TEST_F(ExportProgramTest, AFullDiskKeepsTheOldFile) {
  std::filesystem::create_directory(f.File("DISK"));
  SmallDisk disk(f.File("DISK"), 64);
  if (!disk.Failure().empty()) GTEST_SKIP() << "no small disk: " << disk.Failure();
  f.WriteData("repeat | -10 | +400 | daily | 10:30 | 60 | | Every day\n");
  WriteWholeFile(f.File("DISK/OLD.JSON"), "old\n");
  ASSERT_TRUE(disk.Fill());
  const auto before = DirNames(f.File("DISK"));
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /D 300 --json DISK/OLD.JSON");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - DISK/OLD.JSON Cannot Be Written: "
                                "No space left on device\n"));
  EXPECT_EQ(ReadWholeFile(f.File("DISK/OLD.JSON")), "old\n");
  EXPECT_EQ(DirNames(f.File("DISK")), before);
}

// A note file that is missing warns as in a report with notes, and the
// calendar still carries the notes after it.
TEST_F(ExportProgramTest, AMissingNoteKeepsTheOthers) {
  f.WriteData(
      "appt | today | 9:00 | 60 | - | First | GONE\n"
      "appt | +1 | 10:00 | 60 | - | Second | HERE\n"
      "note | HERE | The note.\n");
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB --ics -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("  *** Warning: Note File(s) are missing! Note Processing "
                                 "Discontinued\n"));
  EXPECT_THAT(run.out, HasSubstr("SUMMARY:Second\r\nDESCRIPTION:The note.\r\n"));
}

// The exports keep what the screen shows: the low bytes' pictures, and a
// note file's text after its bytes 0 and 26, which end nothing.
TEST_F(ExportProgramTest, TextsAndNotesKeepWhatTheScreenShows) {
  f.WriteData(
      "appt | today | 9:00 | 60 | - | \\x03 First | ODD\n"
      "noteraw | ODD | one\\x00two\\r\\n\\x1Athree\\x10\\r\\n\\x1A\n");
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB --json -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"text\":\"♥ First\""));
  EXPECT_THAT(run.out, HasSubstr("\"note\":[\"onetwo\",\"three►\"]"));
  run = RunAgendo(f.Dir(), "/C APP.DB --ics -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("SUMMARY:♥ First\r\nDESCRIPTION:onetwo\\nthree►\r\n"));
}

// --json reads the entries' fields: a ToDo's priority as gathered, and
// no line for the search heading or the end marker.
TEST_F(ExportProgramTest, JsonTakesTheEntriesFields) {
  f.WriteData("todo | today | 7 | - | " + std::string(59, 'x') + "Z\n" +
              "todo | today | L | - | Low one\n");
  const std::string todo =
      "{\"date\":\"1995-01-05\",\"start\":null,\"end\":null,\"kind\":\"todo\",";
  const std::string low = todo + "\"text\":\"Low one\",\"flags\":[],\"note\":[],\"label\":null," +
                          "\"status\":null,\"priority\":\"L\"}\n";
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB --json -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, low + todo + "\"text\":\"" + std::string(59, 'x') +
                         "Z\",\"flags\":[],\"note\":[],\"label\":null,\"status\":null,"
                         "\"priority\":null}\n");
  run = RunAgendo(f.Dir(), "/C APP.DB /S ONE --json -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, low);
}

// A signal during the collection removes the temporary files of both
// exports (written to files at once) and leaves every other file as it was.
TEST_F(ExportProgramTest, ASignalRemovesTheTemporaryFilesOfBothExports) {
  std::string repeats;  // each stepped through a century of days: seconds
  for (int i = 0; i < 20000; ++i)
    repeats += "repeat | #1 | 2030-01-01 | 1 | 9:00 | 30 | - | Daily\n";
  f.WriteData(repeats);
  const auto before = DirNames(f.Dir());
  ProgramRun run = TermWhen(f.Dir(), "/C APP.DB /B 03/04/24 --ics A.ICS --json A.JSON",
                            "[ -n \"$(ls -A | grep '^\\.A\\.ICS\\.')\" ] && "
                            "[ -n \"$(ls -A | grep '^\\.A\\.JSON\\.')\" ]",
                            3000, "sleep 0.01");
  EXPECT_EQ(run.out, "status 143\n") << run.err;
  EXPECT_EQ(DirNames(f.Dir()), before);
}

// --vdir: the folder is made when missing, and a folder that cannot be
// written to ends the run at start-up; a signal while the files are written
// leaves whole files and no temporary one.
TEST_F(ExportProgramTest, VdirFolderAtStartUpAndOnASignal) {
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB --vdir CAL");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> files = DirNames(f.File("CAL"));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(files[0], EndsWith("_agendo.ics"));
  if (std::string why = NobodyRunsUnavailable(); why.empty()) {
    OpenToAll(f.Dir());
    run = RunAgendoAsNobody(f.Dir(), "/C APP.DB --vdir CAL");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, StartsWith("  *** ERROR! - CAL Cannot Be Written: Permission denied\n"));
    EXPECT_EQ(DirNames(f.File("CAL")), files);
  }

  std::string rows;
  for (int i = 0; i < 20000; ++i)
    rows += "appt | 2030-01-01 | 9:00 | 30 | - | Item " + std::to_string(i) + "\n";
  f.WriteData(rows);
  // A file is a temporary one only for a moment: looked for without a pause.
  run = TermWhen(f.Dir(), "/C APP.DB --all --vdir CAL",
                 "ls -A CAL | grep -q '^\\.agendo-.*\\.tmp$'", 30000, ":");
  EXPECT_EQ(run.out, "status 143\n") << run.err;
  for (const std::string& name : DirNames(f.File("CAL"))) {
    SCOPED_TRACE(name);
    EXPECT_THAT(name, EndsWith(".ics"));
    EXPECT_THAT(ReadWholeFile(f.File("CAL/" + name)), EndsWith("END:VCALENDAR\r\n"));
  }
}

// The messages of a report run; no screen, no report file, no report.
TEST_F(ExportProgramTest, OnlyTheExportIsWritten) {
  const auto before = DirNames(f.Dir());
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /F WEEK.RPT --ics -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, StartsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
  EXPECT_THAT(run.out, HasSubstr("DTSTART:19950105T090000\r\nDTEND:19950105T100000\r\n"));
  EXPECT_EQ(run.err, kBannerLine);  // progress lines only for a terminal
  EXPECT_EQ(DirNames(f.Dir()), before);

  run = RunAgendo(f.Dir(), "/C APP.DB --json -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"date\":\"1995-01-05\",\"start\":\"09:00\",\"end\":\"10:00\","
            "\"kind\":\"appointment\",\"text\":\"Dentist\",\"flags\":[],\"note\":[],"
            "\"label\":null,\"status\":null,\"priority\":null}\n");
}

// Rows of the appointment table built byte by byte, in the order given.
struct StoredRow {
  int kind, day;  // a day of January 2025
  const char* start;
  const char* text;
};

std::string TableOf(const std::vector<StoredRow>& rows) {
  namespace px = agendo::paradox;
  px::testing::TableLayout layout = AppointmentTableLayout();
  for (const StoredRow& r : rows) {
    px::testing::RecordBuilder b(layout);
    b.Short(1, static_cast<std::int16_t>(r.kind)).Date(2, 2025, 1, r.day).Short(11, 1);
    if (r.start != nullptr) b.Alpha(3, r.start).Short(4, 60);
    layout.records.push_back(b.Alpha(12, r.text).Build());
  }
  const px::testing::Bytes bytes = px::testing::BuildTable(layout);
  return std::string(bytes.begin(), bytes.end());
}

// The object without its DTSTAMP lines, which tell when it was written.
std::string Unstamped(const std::string& ics) {
  std::string out;
  for (std::size_t from = 0; from < ics.size();) {
    const std::size_t end = std::min(ics.find("\r\n", from), ics.size());
    if (ics.compare(from, 8, "DTSTAMP:") != 0) out.append(ics, from, end + 2 - from);
    from = end + 2;
  }
  return out;
}

// The UIDs of each summary, sorted.
std::map<std::string, std::vector<std::string>> UidsBySummary(const std::string& ics) {
  std::map<std::string, std::vector<std::string>> uids;
  std::string uid;
  for (std::size_t from = 0; from < ics.size();) {
    const std::size_t end = std::min(ics.find("\r\n", from), ics.size());
    const std::string line = ics.substr(from, end - from);
    if (line.rfind("UID:", 0) == 0) uid = line.substr(4);
    if (line.rfind("SUMMARY:", 0) == 0) uids[line.substr(8)].push_back(uid);
    from = end + 2;
  }
  for (auto& [summary, list] : uids) std::sort(list.begin(), list.end());
  return uids;
}

// --all writes the object and the JSON rows as the rows are read when they
// come in key order, and gathers them first otherwise (or for --vdir): the
// same bytes either way, and the same UIDs for equal rows whether they are
// neighbours or apart.
TEST_F(ExportProgramTest, AllKeepsItsBytesAndUidsWhateverTheRowOrder) {
  const std::vector<StoredRow> ordered = {
      {0, 6, "09:00", "Same"},  {0, 6, "09:00", "Same"},  {0, 6, "09:00", "Same"},
      {0, 6, "10:00", "Other"}, {0, 7, "09:00", "Twice"}, {0, 7, "09:00", "Twice"},
      {2, 8, nullptr, "To do"}, {2, 8, nullptr, "To do"},
  };
  WriteWholeFile(f.File("APP.DB"), TableOf(ordered));
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB --all --ics S.ICS --json S.JSON");
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunAgendo(f.Dir(), "/C APP.DB --all --ics G.ICS --json G.JSON --vdir V");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string streamed = ReadWholeFile(f.File("S.ICS"));
  EXPECT_EQ(Unstamped(streamed), Unstamped(ReadWholeFile(f.File("G.ICS"))));
  EXPECT_EQ(ReadWholeFile(f.File("S.JSON")), ReadWholeFile(f.File("G.JSON")));
  const auto uids = UidsBySummary(streamed);
  ASSERT_EQ(uids.at("Same").size(), 3u);
  const std::string hash = uids.at("Same")[0].substr(0, 16);
  EXPECT_EQ(uids.at("Same"),
            (std::vector<std::string>{hash + "-2@agendo", hash + "-3@agendo", hash + "@agendo"}));
  EXPECT_EQ(uids.at("To do").size(), 2u);

  // The same rows, equal ones apart and a ToDo row among the appointments.
  const std::vector<StoredRow> apart = {ordered[0], ordered[4], ordered[6], ordered[1],
                                        ordered[3], ordered[5], ordered[7], ordered[2]};
  WriteWholeFile(f.File("APP.DB"), TableOf(apart));
  run = RunAgendo(f.Dir(), "/C APP.DB --all --ics A.ICS");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(UidsBySummary(ReadWholeFile(f.File("A.ICS"))), uids);
}

// Written as the rows are read, an export on standard output that does not
// get there ends the run with the error and status 2, early in the table or
// at its end. The JSON lines beside it are then not written; the iCalendar
// file beside JSON lines that fail is written whole, as when it was written
// before them.
TEST_F(ExportProgramTest, AllOnStandardOutputThatCannotBeWritten) {
  std::string rows;
  for (int i = 0; i < 3000; ++i)
    rows += "appt | 2030-01-01 | 9:00 | 30 | - | Item " + std::to_string(i) + "\n";
  f.WriteData(rows);
  struct Case {
    const char* args;
    bool fileWritten;
  } cases[] = {{"--all --ics - --json OLD", false}, {"--all --json - --ics OLD", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string pipe = "PIPE" + std::to_string(++n);
    for (const std::string& out : {std::string("/dev/full"), pipe}) {
      WriteWholeFile(f.File("OLD"), "old\n");
      std::unique_ptr<LeavingReader> reader;
      if (out == pipe) {
        reader = std::make_unique<LeavingReader>(f.File(pipe), 100);
        ASSERT_TRUE(reader->Ready());
      }
      ProgramRun run = RunAgendo(f.Dir(), std::string("/C APP.DB ") + c.args + " >" + out);
      EXPECT_EQ(run.status, 2);
      EXPECT_THAT(run.err,
                  EndsWith(std::string("  *** ERROR! - Standard Output Cannot Be ") + "Written: " +
                           (reader ? "Broken pipe" : "No space left on device") + "\n"));
      if (reader) {
        EXPECT_THAT(reader->Got(), Not(EndsWith("END:VCALENDAR\r\n")));
      }
      const std::string file = ReadWholeFile(f.File("OLD"));
      if (c.fileWritten) {
        EXPECT_THAT(file, HasSubstr("SUMMARY:Item 2999\r\n"));
        EXPECT_THAT(file, EndsWith("END:VCALENDAR\r\n"));
      } else {
        EXPECT_EQ(file, "old\n");
      }
    }
  }
}

}  // namespace
}  // namespace agendo::testing
