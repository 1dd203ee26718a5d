/*
 * Runs one session from start to exit status: check the terminal, draw the screen, load the block,
 * let the form edit it, store it. Any failed step leaves through FailAndExit, which closes the
 * full screen first so that the message stays readable. The same block variable serves as search
 * key, edit buffer and source of the store, so the order of the steps matters.
 */
#include "installer/installer.h"

#include "console/canvas.h"
#include "console/help.h"
#include "installer/defaults_form.h"
#include "installer/exe_block.h"
#include "installer/help_topics.h"
#include "installer/installer_screen.h"
#include "installer/message_text.h"

namespace agendo::installer {
namespace {

constexpr std::string_view NoTerminalText =
    "agenset needs an interactive terminal: standard input and output must be terminals.";

// Ends the full screen (the terminal comes back as it was) and writes the
// closing lines as ordinary lines in the terminal's normal colours, where
// they stay after the program has ended.
void EndWith(console::Console& console, std::string_view lines) {
  // A run without a terminal fails before the screen begins; then only the message is written.
  if (console.InScreen()) {
    console.SetAttr(0x07);
    console.SetWindow(1, 1, console::ScreenColumns, console.Rows());
    console.ClearWindow();
    console.Flush();
    console.EndScreen();
  }
  console.Message(lines);
}

int FailAndExit(console::Console& console, std::string_view lines) {
  EndWith(console, "\n" + std::string(lines));
  return ExitError;
}

}  // namespace

int RunInstaller(console::Console& console, ConfigBlock& block, const SearchPlaces& places,
                 const SettingsPlaces* user, const std::string& path) {
  if (!console.Interactive()) {
    // An empty answer selects the general text, any other becomes the reason in the message.
    const std::string screenless = console.ScreenlessTerminal();
    return FailAndExit(console, "Error! " +
                                    (screenless.empty()
                                         ? std::string(NoTerminalText)
                                         : "agenset cannot show its form: " + screenless + ".") +
                                    "\n");
  }

  console.BeginFixedScreen();
  console::Canvas canvas(console);
  DrawStartScreen(canvas, block);

  console::HelpWindow help(canvas);
  // Missing help is no reason to stop: a beep tells of it and the form still opens.
  if (!help.Prepare(HelpTopics(), console::HelpSettings{})) console::ErrorBeep(console);

  ExeBlock exe;
  const Status loaded = LoadExeBlock(
      path, block, places, exe, [&](std::string_view step) { ShowStatus(canvas, step); },
      user == nullptr);
  if (!loaded.ok()) return FailAndExit(console, loaded.message());
  // Replaced only after the load, which needs the old ID pattern as its search key.
  block = exe.loaded;
  ConfigBlock base = exe.loaded;
  if (user) {
    if (Status read = LoadUserSettings(exe.loaded, *user, base, block); !read.ok())
      return FailAndExit(console, MessageLines("agenset", read));
    // Nowhere to store is said before the form, not after it.
    if (Status file = CheckUserFile(*user); !file.ok())
      return FailAndExit(console, MessageLines("agenset", file));
  }
  // Taken after the load, which settles the file's path; Shown makes control characters visible.
  const std::string shownPath = Shown(user ? user->user : exe.file.path);
  ShowStatus(canvas, KeyHint());

  DefaultsForm form(canvas, block, help);
  if (form.Run() == FormEnd::Cancel) {
    EndWith(console, std::string(CancelText) + "\n" + shownPath + " is unchanged.\n");
    return ExitCancelled;
  }

  ShowStatus(canvas, "Storing defaults ...");
  if (user) {
    if (Status stored = StoreUserSettings(*user, base, block); !stored.ok())
      return FailAndExit(console, MessageLines("agenset", stored));
  } else if (Status stored = StoreExeBlock(exe, block); !stored.ok()) {
    // The store gets the same exe record the load filled, and refuses a file changed since then.
    return FailAndExit(console, stored.message());
  }

  EndWith(console, "\nDefaults successfully installed for " + block.IdString.Get() + "\nin " +
                       shownPath + "\n\n");
  return ExitDone;
}

}  // namespace agendo::installer
