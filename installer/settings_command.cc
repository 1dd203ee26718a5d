/*
 * Carries out agenset's options that need no terminal and returns the texts and exit status,
 * printing nothing itself. The words are sorted into assignments and a path, the executable's
 * block is loaded, and with `user` the settings files are laid over it. Then the settings are
 * either listed or changed in a local copy. Storing comes last, once no assignment was refused.
 */
#include "installer/settings_command.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "installer/exe_block.h"
#include "installer/installer.h"
#include "installer/message_text.h"
#include "installer/settings_text.h"

namespace agendo::installer {
namespace {

constexpr std::string_view UsageText =
    "Usage: agenset [FILE]                       edit the defaults in the form\n"
    "       agenset --show [FILE]                print them as Name=value lines\n"
    "       agenset --set NAME=VALUE... [FILE]   change them (- reads the lines from input)\n"
    "       agenset --version                    the version of agendo it edits\n"
    "       agenset --user [--show | --set ...]  the same for your own settings file\n";

CommandOutcome Usage(std::string_view problem) {
  return {ExitError, {}, "agenset: " + Cited(problem, 120) + "\n" + std::string(UsageText)};
}

// One line of the input, at most SettingLineLimit + 1 bytes of it: the rest
// of a longer line is read past, not kept, and the line is refused for its
// length. False at the end of the input.
bool ReadSettingLine(std::istream& input, std::string& line) {
  // getline keeps at most size - 1 bytes and a NUL, so SettingLineLimit + 1 bytes can survive: one
  // more than ApplySetting takes, which makes it refuse the line.
  line.assign(SettingLineLimit + 2, '\0');
  input.getline(line.data(), static_cast<std::streamsize>(line.size()));
  const auto got = static_cast<std::size_t>(input.gcount());
  if (input.bad() || (got == 0 && input.eof())) return false;
  const bool cut = input.fail() && !input.eof();    // the buffer filled before the line's end
  // gcount includes the '\n' that getline drops: "A=1\n" gives 4 and keeps 3, "A=1" at the end of
  // the input gives 3 and keeps 3.
  line.resize(got - (cut || input.eof() ? 0 : 1));  // without the '\n' that ended it
  if (cut) {
    // ignore reads nothing while failbit is set.
    input.clear();
    input.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  if (input.eof()) input.clear(std::ios::eofbit);
  return true;
}

}  // namespace

bool IsSettingsCommand(const std::vector<std::string>& args) {
  return !args.empty() && !(args.size() == 1 && FormFile(args).has_value());
}

std::optional<std::string> FormFile(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return std::nullopt;
  return args[0];
}

CommandOutcome RunSettingsCommand(const std::vector<std::string>& args, const ConfigBlock& own,
                                  const SearchPlaces& places, std::istream& input,
                                  const SettingsPlaces* user) {
  // Needs at least one word, as a true IsSettingsCommand ensures.
  const std::string& option = args.front();
  if (option == "--help") return {ExitDone, std::string(UsageText), {}};
  if (option == "--version") {
    if (args.size() > 1) return Usage("unexpected " + args[1]);
    return {ExitDone, own.IdString.Get() + "\n", {}};
  }
  const bool show = option == "--show";
  if (!show && option != "--set") return Usage("unknown option " + option);

  std::vector<std::string> assignments;
  std::string path;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (!show && word == "-") {
      // The lines take the place of "-" among the other assignments; they are applied in order, so
      // of two for one setting the later wins.
      for (std::string line; ReadSettingLine(input, line);) assignments.push_back(line);
    } else if (!show && word.find('=') != std::string::npos) {
      assignments.push_back(word);
    } else if (path.empty() && i + 1 == args.size()) {
      path = word;
    } else {
      return Usage("unexpected " + word);
    }
  }
  // "-" with no lines behind it is no mistake: it changes nothing and succeeds.
  if (!show && assignments.empty() && std::find(args.begin(), args.end(), "-") == args.end())
    return Usage("--set needs NAME=VALUE");

  ExeBlock exe;
  if (Status loaded = LoadExeBlock(path, own, places, exe, {}, !show && !user, !show && !user);
      !loaded.ok())
    return {ExitError, {}, loaded.message()};
  ConfigBlock base = exe.loaded, start = exe.loaded;
  if (user)
    if (Status read = LoadUserSettings(exe.loaded, *user, base, start); !read.ok())
      return {ExitError, {}, MessageLines("agenset", read)};
  if (show) return {ExitDone, ShowSettings(start), {}};

  ConfigBlock block = start;
  for (const std::string& assignment : assignments) {
    if (auto refused = ApplySetting(block, assignment))
      return {ExitError,
              {},
              refused->message + "\nagenset: " + QuotedLine(assignment) + ": " + refused->accepted +
                  "; nothing was stored\n"};
  }
  // Values already in effect cause no write, so with `user` no file is created either.
  if (std::memcmp(&block, &start, ConfigBlockSize) == 0) return {};
  if (user) {
    // Compared with `base`, not `start`: the file is rewritten whole, so the user's earlier
    // differences must go into it again.
    if (Status stored = StoreUserSettings(*user, base, block); !stored.ok())
      return {ExitError, {}, MessageLines("agenset", stored)};
    return {};
  }
  if (Status stored = StoreExeBlock(exe, block); !stored.ok())
    return {ExitError, {}, stored.message()};
  return {};
}

}  // namespace agendo::installer
