#include "installer/installer.h"

#include <unistd.h>

#include <cstring>

#include "console/form.h"
#include "console/help.h"
#include "installer/block_file.h"
#include "installer/defaults_form.h"
#include "installer/help_topics.h"
#include "installer/installer_screen.h"

namespace agendo::installer {
namespace {

constexpr std::string_view NoTerminalText =
    "agenset needs an interactive terminal: standard input and output must be terminals.";
constexpr std::string_view LoadingErrorText =
    "- Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly.";
constexpr std::string_view StoringErrorText =
    "- Storing AGENDO for defaults. I/O Error or Disk Write Protected.";

// Ends the full screen (the terminal comes back as it was) and writes the
// closing lines as ordinary lines in the terminal's normal colours, where
// they stay after the program has ended.
void EndWith(console::Console& console, std::string_view lines) {
  if (console.InScreen()) {
    console.SetAttr(0x07);
    console.SetWindow(1, 1, console::ScreenColumns, console.Rows());
    console.ClearWindow();
    console.Flush();
    console.EndScreen();
  }
  console.Message(lines);
}

int FailAndExit(console::Console& console, std::string_view message) {
  EndWith(console, "\nError! " + std::string(message) + "\n");
  return FailedStatus;
}

// The executable stays open from loading to storing; a run that ends before
// the store closes it untouched.
struct OpenFile {
  BlockFile file;
  ~OpenFile() {
    if (file.fd >= 0) close(file.fd);
  }
};

enum class Load { Loaded, NotFound, Mismatch, Failed };

// `loaded` keeps the block as it was read: the store checks that it still
// stands there, so that nothing another program wrote meanwhile is lost.
Load LoadBlock(console::Canvas& canvas, ConfigBlock& block, const SearchPlaces& places,
               std::uint8_t (&pattern)[IdPatternSize], OpenFile& open, std::uint64_t& position,
               ConfigBlock& loaded) {
  std::memcpy(pattern, &block, IdPatternSize);
  ShowStatus(canvas, "Opening " + std::string(ExeFileName) + "...Finding ID string");
  std::string path;
  if (!FindFile(ExeFileName, path, places)) return Load::NotFound;
  if (!OpenBlockFile(open.file, path)) return Load::Failed;
  if (!FindBytes(open.file, pattern, IdPatternSize, position))
    return FileErrorCode(open.file) != 0 ? Load::Failed : Load::Mismatch;
  ShowStatus(canvas, "Loading defaults...");
  if (!ReadBlockAt(open.file, position, &loaded, ConfigBlockSize)) return Load::Failed;
  block = loaded;
  ShowStatus(canvas, KeyHint());
  return Load::Loaded;
}

}  // namespace

int RunInstaller(console::Console& console, ConfigBlock& block, const SearchPlaces& places) {
  if (!console.Interactive()) {
    const std::string screenless = console.ScreenlessTerminal();
    return FailAndExit(console, screenless.empty()
                                    ? std::string(NoTerminalText)
                                    : "agenset cannot show its form: " + screenless + ".");
  }

  console.BeginFixedScreen();
  console::Canvas canvas(console);
  DrawStartScreen(canvas, block);

  console::HelpWindow help(canvas);
  if (!help.Prepare(HelpTopics(), console::HelpSettings{})) console::ErrorBeep(console);

  std::uint8_t pattern[IdPatternSize];
  OpenFile open;
  std::uint64_t position = 0;
  ConfigBlock loaded;
  switch (LoadBlock(canvas, block, places, pattern, open, position, loaded)) {
    case Load::Loaded:
      break;
    case Load::NotFound:
      return FailAndExit(console,
                         std::string(ExeFileName) + " not found in current directory or in current PATH");
    case Load::Mismatch:
      return FailAndExit(console, "Version Mismatch with " +
                                      std::string(reinterpret_cast<const char*>(pattern) + 1,
                                                  IdPatternSize - 1));
    case Load::Failed:
      return FailAndExit(console, LoadingErrorText);
  }

  DefaultsForm form(canvas, block, help);
  if (form.Run() == FormEnd::Cancel) {
    EndWith(console, std::string(CancelText) + "\n");
    return CancelledStatus;
  }

  ShowStatus(canvas, "Storing defaults ...");
  const bool written =
      WriteBlockAt(open.file, position, &block, ConfigBlockSize,
                   reinterpret_cast<const std::uint8_t*>(&loaded), ConfigBlockSize);
  const bool closed = CloseBlockFile(open.file);
  if (!written || !closed) return FailAndExit(console, StoringErrorText);

  EndWith(console, "\nDefaults successfully installed for " + block.IdString.Get() + "\n\n");
  return InstalledStatus;
}

}  // namespace agendo::installer
