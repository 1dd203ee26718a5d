// mkappdb: writes an organiser data folder (APP.DB with its .PX, .TPN note
// files, a task file) from a text description, or a large generated table.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_end.h"
#include "tools/description.h"
#include "tools/folder.h"
#include "tools/large_table.h"

namespace {

// The numbers in this text are written by hand: 10000 and 2000000 repeat kLargeMin and kLargeMax,
// and 20 repeats kNoteNames, so a change there needs one here. The blank line at the end sets off
// the description help that follows.
const char kUsage[] =
    "Usage: mkappdb [options] DESCRIPTION OUTDIR\n"
    "       mkappdb --large N [--seed S] [options] OUTDIR\n"
    "Writes an organiser data folder: APP.DB (and APP.PX) with pxlib, the .TPN\n"
    "note files and the task file. DESCRIPTION may be - for standard input.\n"
    "Options:\n"
    "  --today YYYY-MM-DD  the day relative dates count from (default: today)\n"
    "  --set KEY=VALUE     a table setting; wins over the description's table lines\n"
    "  --large N           a generated table of N rows (10000 to 2000000): one-time\n"
    "                      appointments over 30 years, a few hundred repeats, some\n"
    "                      ToDo rows, 20 notes; larger blocks when needed\n"
    "  --seed S            the generated table's seed (default 1)\n"
    "  --help              this text\n"
    "Exit status: 0 done, 2 error.\n\n";

// Returns the exit status as well as printing, so main can leave with one return statement.
int Fail(const std::string& message) {
  std::cerr << "mkappdb: " << message << "\n";
  return agendo::ExitError;
}

// False means that the file could not be opened. Binary mode keeps line ends as they are in the
// file; an empty file gives an empty text and true.
bool ReadAll(const std::string& path, std::string& text) {
  std::ostringstream buffer;
  if (path == "-") {
    buffer << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    buffer << in.rdbuf();
  }
  text = buffer.str();
  return true;
}

// Uses the local calendar day, not UTC. The C library counts years from 1900 and months from 0,
// hence the two corrections.
std::int32_t SystemToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return mkappdb::ParadoxDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> settings, operands;
  std::string today_text, large_text, seed_text;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i past the value, so the loop does not look at it again and a value such as -1 is not
    // taken for an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    // Acts at once, so whatever follows is not looked at, but an error in an earlier argument
    // still wins.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << mkappdb::DescriptionHelp();
      return agendo::ExitDone;
    } else if (arg == "--today" || arg == "--large" || arg == "--seed" || arg == "--set") {
      if (!value(v)) return Fail(arg + " needs a value (see --help)");
      if (arg == "--today")
        today_text = v;
      else if (arg == "--large")
        large_text = v;
      else if (arg == "--seed")
        seed_text = v;
      else
        settings.push_back(v);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Fail("unknown option " + arg + " (see --help)");
    } else {
      operands.push_back(arg);
    }
  }
  // With --large there is no description, so the output directory is the one operand.
  const bool large = !large_text.empty();
  if (operands.size() != (large ? 1u : 2u)) return Fail("wrong number of operands (see --help)");

  std::int32_t today = SystemToday();
  if (!today_text.empty()) {
    mkappdb::Date date;
    // Relative and # forms are turned away before parsing, since today is itself the day that
    // relative dates count from. The last test catches a value that parses well but yields no
    // date.
    if (today_text[0] == '+' || today_text[0] == '-' || today_text[0] == '#' ||
        !mkappdb::ParseDateValue(today_text, today, date).ok() || !date)
      return Fail("--today " + today_text + ": give YYYY-MM-DD");
    today = *date;
  }

  mkappdb::Folder folder;
  if (!large) {
    std::string text;
    if (!ReadAll(operands[0], text)) return Fail(operands[0] + ": cannot read the file");
    mkappdb::ParseContext context{today, operands[0]};
    if (auto read = mkappdb::ParseDescription(text, context, folder); !read.ok())
      return Fail(read.message());
  }
  bool block_set = false;
  // Settings are applied after the description has been read, which is what lets them win over its
  // table lines.
  for (const std::string& s : settings) {
    if (auto applied = mkappdb::ApplySetting(s, folder); !applied.ok())
      return Fail("--set: " + applied.message());
    // An explicit block size is remembered, because the generator must then keep it instead of
    // choosing a larger one.
    block_set = block_set || s.rfind("block=", 0) == 0;
  }
  // The output directory is the last operand in both forms of the command.
  const std::string& out = operands.back();
  if (large) {
    mkappdb::LargeOptions options;
    char* end = nullptr;
    options.rows = std::strtol(large_text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so for 12x the end pointer rests on x. A
    // number too big for long comes back as the largest long, which the generator's range check
    // refuses.
    if (*end != '\0') return Fail("--large " + large_text + ": give a number of rows");
    if (!seed_text.empty()) {
      options.seed = std::strtoull(seed_text.c_str(), &end, 10);
      if (*end != '\0') return Fail("--seed " + seed_text + ": give a number");
    }
    options.today = today;
    options.choose_block = !block_set;
    if (auto written = mkappdb::WriteLargeFolder(options, folder.table, out); !written.ok())
      return Fail(written.message());
    return agendo::ExitDone;
  }
  if (auto written = mkappdb::WriteFolder(folder, out); !written.ok())
    return Fail(written.message());
  return agendo::ExitDone;
}
