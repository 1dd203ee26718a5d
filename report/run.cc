// The report run in its phases:
//   start-up    the screen as found, the clock, the options, the calendar
//               table and the engine, the report channel, the banner;
//   gathering   the table read row by row into the agenda items, the engine
//               closed;
//   completion  the task file, the search header, the sort, the end marker
//               and the reminder and look-ahead entries, the week ends, the
//               limit warning;
//   report      the report pass, and the printed copy ordered with Alt-P;
//   exit        the screen restored and the channel closed.
//
// What start-up learns is resolved once into the run's options and the
// RunSetup, both const from then on; gathering fills the AgendaItems, which
// are all that the report takes.
//
// Two ways to end: FinishRun after the report, which restores the screen and
// closes the channel (a disk file takes its name only then), and an end at
// once after an error, a search without matches or Esc at the printer
// prompt, which leaves the channel unclosed so that an existing report file
// keeps its contents.
#include "report/run.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "collect/agenda_items.h"
#include "collect/completion.h"
#include "collect/engine.h"
#include "collect/gathering.h"
#include "collect/run_setup.h"
#include "collect/table_reader.h"
#include "collect/task_file.h"
#include "common/dates.h"
#include "common/run_end.h"
#include "console/cp437.h"
#include "console/prompts.h"
#include "export/ical_module.h"
#include "export/ics_writer.h"
#include "export/json_writer.h"
#include "export/vdir_export.h"
#include "output/month_report.h"
#include "output/report_layout.h"
#include "output/report_output.h"
#include "report/failure_reasons.h"
#include "report/export_run.h"
#include "report/export_stream.h"
#include "report/message_echo.h"
#include "report/report_target.h"
#include "report/usage.h"

namespace agendo::report {
namespace {

// Names and values from outside, and the one-line failures that carry them,
// in a message: a line feed in them starts no line.
std::string Shown(std::string_view text) { return console::ShowOutsideText(text); }

// The engine's set-up values besides the sort order.
constexpr int EngineSwapSize = 64, EngineMaxTables = 2, EngineMaxRecBufs = 2, EngineMaxLocks = 1,
              EngineMaxFiles = 2;

class ReportProgram {
 public:
  ReportProgram(console::Console& console, const ConfigBlock& config, const CommandLine& line,
                const SearchPlaces& places, const RunSeams& seams)
      : console_(console),
        config_(config),
        line_(line),
        seams_(seams),
        places_(places),
        items_(std::make_unique<AgendaItems>()),
        echo_(console_) {}

  int RunReport();

 private:
  std::optional<RunEnd> StartUp();
  void ShowBanner();
  std::optional<RunEnd> SetUpEngine(const std::string& table);
  std::optional<RunEnd> OpenChannel();
  std::optional<RunEnd> Gather();
  // The table read into the calendar items: written out as they come with
  // --all (StreamedExports), when nothing needs them whole and the rows
  // come in key order; else gathered into calendar_.
  Status CollectCalendar(bool& stopped);
  std::optional<RunEnd> CompleteEntries();
  void Report();
  int FinishRun(int status);
  std::optional<RunEnd> CheckExportTargets();
  int WriteExports();
  int EndAtOnce(const RunEnd& end);
  // Nothing without a failure; else "Engine error: " and the engine's text,
  // and the run ends in error.
  std::optional<RunEnd> EndForEngine(const Status& status);
  std::optional<RunEnd> CheckEngine(EngineResult result);

  console::Console& console_;
  const ConfigBlock& config_;
  const CommandLine& line_;
  const RunSeams& seams_;

  const SearchPlaces places_;
  DateSerial today_ = NoDate;
  // Resolved once by start-up (ResolveOptions), then only read.
  std::optional<const RunOptions> options_;
  std::optional<const RunSetup> setup_;
  std::unique_ptr<AgendaItems> items_;  // all 845 entry slots in one piece
  MessageEcho echo_;                    // gathering's messages; what the full screen showed
  std::optional<Gathering> gathering_;  // over setup_, once it is made
  TableCursor cursor_;
  int screenRows_ = 25;
  console::Attr startupAttr_ = 0x07;
  std::string asOfDate_, asOfTime_;
  Engine engine_;
  std::unique_ptr<output::ReportJob> job_;
  output::ReportChannel channel_;
  Status printError_;                                       // the printed copy could not be made
  exporting::Calendar calendar_;                            // --ics
  std::unique_ptr<StreamedExports> streamed_;               // --all, written as read
  console::CodePage page_ = console::CodePage::k437;        // of the table
  std::unique_ptr<output::ReportFile> icsFile_, jsonFile_;  // none for standard output
};

int ReportProgram::RunReport() {
  if (auto end = StartUp()) return EndAtOnce(*end);
  if (auto end = Gather()) return EndAtOnce(*end);
  if (auto end = CompleteEntries()) return EndAtOnce(*end);
  if (options_->Exporting()) return WriteExports();
  Report();
  return FinishRun(printError_.ok() ? ExitReport : ExitError);
}

std::optional<RunEnd> ReportProgram::StartUp() {
  // The screen as the user left it.
  screenRows_ = console_.Rows();
  startupAttr_ = console_.GetAttr();

  // Today, the as-of date and time.
  ReadClockIntoParseDefaults();
  today_ = ClockDate();
  asOfDate_ = FormatDate(PictureAsOfDate, today_);
  asOfTime_ = ClockTimeText(PictureAsOfTime);

  // The options.
  ParseResult result = ParseOptions(console_, config_, line_, today_);
  if (auto* end = std::get_if<RunEnd>(&result)) return *end;
  const ParsedOptions parsed = std::get<ParsedOptions>(std::move(result));
  const RunOptions& given = parsed.options;
  console_.SetQuiet(given.Quiet);
  if (given.ExportingCalendar() || !given.TimeZone.empty()) {
    if (Status s = exporting::LoadIcalModule(); !s.ok())
      return FailWithUsage(console_, config_, s.message());
  }
  if (!given.TimeZone.empty() && !exporting::TimeZoneKnown(given.TimeZone)) {
    return FailWithUsage(console_, config_,
                         Shown(given.TimeZone) + " Not Found in the System's Time Zones.");
  }

  // Whether the task file is read follows from IncludeTasks and TaskFile
  // (ReadTaskManagerFile); completion asks it.

  // The calendar table.
  std::string found;
  if (!FindFile(given.CalendarFile, found, places_)) {
    return FailWithUsage(console_, config_,
                         Shown(given.CalendarFile) +
                             " Not Found or Invalid Calendar File Specified.\n" +
                             TableNotFoundReason(given.CalendarFile, places_));
  }

  // The engine and the table.
  if (auto end = SetUpEngine(found)) return end;
  // The search text as the table's code page writes it.
  std::string searchText =
      ConvertSearchText(console_, parsed, line_.Charset(), console_.GetCodePage());

  // Everything resolved: the options and the setup are fixed from here on.
  options_.emplace(ResolveOptions(parsed, found, std::move(searchText)));
  setup_.emplace(RunSetup{config_, *options_, today_, DirectoryPart(found),
                          std::string(config_.AmPmTime != 0 ? PictureEndTimeAmPm : PictureEndTime),
                          places_});
  gathering_.emplace(*setup_, *items_, echo_);
  gathering_->engine = &engine_;

  // With VideoMax the screen takes every row of the terminal. The screen
  // starts here when it is the channel, so that the note limit is capped to
  // the rows it really has; nothing is written before the banner.
  if (options_->Exporting()) {
    // Screen, printer and report file stay as they are: only the messages.
    if (auto end = CheckExportTargets()) return end;
    ShowBanner();
    return std::nullopt;
  }
  const bool toScreen = !options_->ToFile && !options_->ToPrinter;
  if (toScreen) {
    echo_.BeginScreen(options_->VideoMax);
    screenRows_ = console_.Rows();
  }

  // The report channel.
  if (auto end = OpenChannel()) return end;

  // The full screen, cleared, and the banner.
  if (!console_.InScreen()) {
    echo_.BeginScreen(options_->VideoMax);
    screenRows_ = console_.Rows();
    job_->ScreenRows = screenRows_;
  }
  console_.SetWindow(1, 1, console::ScreenColumns, screenRows_);
  console_.ClearWindow();
  ShowBanner();
  return std::nullopt;
}

void ReportProgram::ShowBanner() {
  // Without the full screen the messages go to standard error, where a
  // --quiet run writes warnings and errors alone (a cron job mails nothing).
  if (options_->Quiet && !console_.Interactive()) return;
  console_.MessageLine(BannerLine(config_));
}

std::optional<RunEnd> ReportProgram::EndForEngine(const Status& status) {
  if (status.ok()) return std::nullopt;
  console_.MessageLine("Engine error: " + Shown(status.message()));
  return RunEnd{ExitError};
}

std::optional<RunEnd> ReportProgram::CheckEngine(EngineResult result) {
  return EndForEngine(CheckEngineResult(engine_, result));
}

std::optional<RunEnd> ReportProgram::SetUpEngine(const std::string& table) {
  TableCursor& c = cursor_;
  engine_.EngineSetup(EngineSwapSize, EngineMaxTables, EngineMaxRecBufs, EngineMaxLocks,
                      EngineMaxFiles, EngineSortOrder(config_.SortOrder));
  if (auto end = CheckEngine(engine_.EngineInit())) return end;
  const EngineResult opened = engine_.EngineOpenTable(table, 0, false, c.table);
  if (opened == EngineSortOrderDiffers) {
    return FailWithUsage(console_, config_,
                         Shown(table) +
                             "'s Sort Order Not = AGENDO Defaults\n"
                             "      Change Sort Order in AGENSET");
  }
  // Any other failure to open is reported at once, with the engine's text.
  if (auto end = CheckEngine(opened)) return end;
  if (auto end = CheckEngine(engine_.EngineOpenRecord(c.table, c.record))) return end;
  c.engine = &engine_;
  // The screen shows the table's bytes in the code page its header names.
  int codePage = 437;
  if (engine_.EngineTableCodePage(c.table, codePage) == EngineOk) {
    page_ = console::CodePageFromNumber(codePage);
    console_.SetCodePage(page_);
  }
  return std::nullopt;
}

std::optional<RunEnd> ReportProgram::OpenChannel() {
  // A report file never takes the place of the data it is made from.
  if (options_->ToFile) {
    if (auto what = OrganiserFileAt(*options_)) {
      return FailWithUsage(console_, config_,
                           Shown(options_->OutputFile) + " Cannot Be Created: it is the " + *what);
    }
  }
  job_ = std::make_unique<output::ReportJob>(console_, config_, *options_, *items_);
  job_->Today = setup_->today;
  job_->AsOfDate = asOfDate_;
  job_->AsOfTime = asOfTime_;
  job_->ScreenRows = screenRows_;
  job_->EndTimePicture = setup_->endTimePicture;
  output::ChannelOpening opening = output::OpenReportChannel(*job_, channel_);
  if (opening.quit) return RunEnd{ExitError};  // Esc at the printer prompt
  if (!opening.error.ok()) return FailWithUsage(console_, config_, Shown(opening.error.message()));
  return std::nullopt;
}

std::optional<RunEnd> ReportProgram::Gather() {
  if (seams_.BeforeCollection) seams_.BeforeCollection(cursor_);
  // Row by row; the collectors give their own progress lines.
  bool stopped = false;
  if (auto end = EndForEngine(!options_->GatheringItems() ? CollectTable(cursor_, *gathering_)
                                                          : CollectCalendar(stopped)))
    return end;
  if (stopped) return RunEnd{ExitError};
  // The engine is done with.
  if (auto end = CheckEngine(engine_.EngineCloseTable(cursor_.table))) return end;
  cursor_.engine = nullptr;
  gathering_->engine = nullptr;
  return CheckEngine(engine_.EngineExit());
}

Status ReportProgram::CollectCalendar(bool& stopped) {
  calendar_.page = page_;
  calendar_.timeZone = options_->TimeZone;
  calendar_.stamp = std::time(nullptr);
  if (options_->ExportAll && options_->VdirFolder.empty() && RowsInKeyOrder(cursor_)) {
    streamed_ =
        std::make_unique<StreamedExports>(calendar_, !options_->IcsFile.empty(), icsFile_.get(),
                                          options_->JsonRows(), jsonFile_.get());
    if (Status s = streamed_->Open(); !s.ok()) {
      console_.MessageLine("  *** ERROR! - " + Shown(s.message()));
      stopped = true;
      return {};
    }
    return CollectTableForCalendar(cursor_, *gathering_, *streamed_);
  }
  GatheredItems items(calendar_);
  return CollectTableForCalendar(cursor_, *gathering_, items);
}

std::optional<RunEnd> ReportProgram::CompleteEntries() {
  Gathering& c = *gathering_;
  // The Resident TaskManager file (a failure is a warning).
  AddTaskManagerTasks(c);
  // A search that found nothing ends here; its two lines are written after
  // the full screen has given the terminal back, so they stay.
  if (options_->SearchMode && items_->entries.EntryCount < 1) {
    echo_.EndScreenKeepingMessages();
    if (auto end = AddSearchHeader(c)) return end;
  }
  // The search header, the sort, the end marker, the reminder and
  // look-ahead entries.
  if (auto end = agendo::CompleteEntries(c)) return end;
  // The week ends (one week up to EndDate without separators).
  if (job_) output::BuildWeekEnds(*job_);
  // Items that found no slot (the calendar export is not bound by the
  // array, the listing is).
  if (!options_->Exporting() || (!options_->JsonFile.empty() && !options_->ExportAll))
    WarnIfSkipped(c);
  if (seams_.AfterCompletion)
    seams_.AfterCompletion(
        GatheredRun{*setup_, *items_, cursor_, job_ ? job_->NoteLimit() : options_->NoteLimit});
  return std::nullopt;
}

void ReportProgram::Report() {
  const output::ReportPass pass =
      options_->MonthGrid ? output::WriteMonthReport : output::WriteReport;
  pass(*job_, channel_);
  // The printed copy ordered with Alt-P during screen paging.
  if (job_->AlsoPrint) printError_ = output::PrintCopy(*job_, channel_, pass);
}

int ReportProgram::FinishRun(int status) {
  // The screen goes back as it was at start-up.
  if (console_.InScreen()) {
    console_.SetAttr(startupAttr_);
    console_.SetWindow(1, 1, console::ScreenColumns, screenRows_);
    console_.ClearWindow();
    echo_.EndScreen();
  }
  // PrinterReset after printed output (never into a disk file); the
  // channel is closed, and a disk file takes its name. A report file that
  // cannot be written ends in error; a printer that did not take the report
  // is a warning, and the run ends as it would have.
  output::ChannelEnd end = output::EndReportChannel(*job_, channel_);
  const Status& error = !end.error.ok() ? end.error : printError_;
  if (!end.warning.ok())
    console_.MessageLine(std::string(output::OutputWarningPrefix) + Shown(end.warning.message()));
  if (!error.ok()) {
    console_.MessageLine("  *** ERROR! - " + Shown(error.message()));
    status = ExitError;
  }
  console_.Flush();
  // A report on standard output that did not get there whole.
  if (const int failed = console_.OutputError()) {
    console_.MessageLine("  *** ERROR! - " + std::string(output::StandardOutputName) +
                         " Cannot Be Written: " + std::strerror(failed));
    console_.Flush();
    status = ExitError;
  }
  return status;
}

std::optional<RunEnd> ReportProgram::CheckExportTargets() {
  // Neither export ever takes the place of the data it is made from, nor
  // of the other export.
  if (!options_->IcsFile.empty() && !options_->JsonFile.empty() &&
      SameOutputFile(options_->IcsFile, options_->JsonFile)) {
    const std::string& name = options_->JsonFile;
    return FailWithUsage(console_, config_,
                         "--ics and --json Cannot Both Go to " +
                             (name == "-" ? std::string("Standard Output") : Shown(name)) + ".");
  }
  const std::pair<const std::string&, std::unique_ptr<output::ReportFile>&> exports[] =
      {{options_->IcsFile, icsFile_}, {options_->JsonFile, jsonFile_}};
  for (const auto& [name, file] : exports) {
    if (name.empty()) continue;
    RunOptions target = *options_;
    target.OutputFile = name;
    if (auto what = name == "-" ? std::nullopt : OrganiserFileAt(target)) {
      return FailWithUsage(console_, config_,
                           Shown(name) + " Cannot Be Created: it is the " + *what);
    }
    if (Status s = OpenExportFile(name, file); !s.ok())
      return FailWithUsage(console_, config_, Shown(s.message()));
  }
  if (!options_->VdirFolder.empty()) {
    if (Status s = exporting::PrepareVdirFolder(options_->VdirFolder); !s.ok())
      return FailWithUsage(console_, config_, Shown(s.message()));
  }
  return std::nullopt;
}

int ReportProgram::WriteExports() {
  Status error;
  const console::CodePage page = page_;
  if (streamed_) {
    std::vector<exporting::TodoItem> tasks;
    AddListedTasks(*items_, tasks);
    error = streamed_->Finish(std::move(tasks));
  } else if (options_->GatheringItems()) {
    AddListedTasks(*items_, calendar_.todos);
  }
  if (!streamed_ && !options_->IcsFile.empty()) {
    std::string bytes;
    error = exporting::WriteCalendar(calendar_, bytes);
    if (error.ok()) error = WriteExportFile(icsFile_.get(), bytes);
  }
  if (error.ok() && !options_->VdirFolder.empty()) {
    exporting::VdirCounts counts;
    error = exporting::WriteVdirFolder(calendar_, options_->VdirFolder, counts);
  }
  if (error.ok() && !options_->JsonFile.empty() && !(streamed_ && options_->JsonRows())) {
    std::string bytes;
    if (options_->JsonRows()) {
      for (const exporting::EventItem& e : calendar_.events)
        bytes += exporting::JsonRowLine(e, page);
      for (const exporting::TodoItem& t : calendar_.todos)
        bytes += exporting::JsonTodoLine(t, page);
    } else {
      for (const exporting::ListedItem& item : ListedItems(*gathering_))
        bytes += exporting::JsonLine(item, page);
    }
    error = WriteExportFile(jsonFile_.get(), bytes);
  }
  if (!error.ok()) console_.MessageLine("  *** ERROR! - " + Shown(error.message()));
  console_.Flush();
  return error.ok() ? ExitReport : ExitError;
}

int ReportProgram::EndAtOnce(const RunEnd& end) {
  echo_.EndScreenKeepingMessages();
  console_.Flush();
  return end.status;
}

}  // namespace

int RunReport(console::Console& console, const ConfigBlock& config, const CommandLine& line,
              const SearchPlaces& places, const RunSeams& seams) {
  ReportProgram program(console, config, line, places, seams);
  return program.RunReport();
}

}  // namespace agendo::report
