#include "console/prompts.h"

namespace agendo::console {

const std::string& AnyKeyPrompt() {
  static const std::string text = [] {
    std::string t = "Press any key to continue...";
    t.resize(79, ' ');
    return t;
  }();
  return text;
}

const std::string& PagePrompt() {
  static const std::string text =
      "  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...   ";
  return text;
}

KeyCode PromptKey(Console& console, std::string_view text) {
  // Nobody is asked to press a key when none is waited for: a warning's
  // line stands alone, without the prompt and its padding.
  if (!console.Interactive() && text == AnyKeyPrompt()) return keys::Esc;
  console.SetCursorVisible(false);
  console.Message(text);
  const KeyCode key = console.Interactive() ? console.ReadKey() : keys::Esc;
  console.PromptAnswered();
  console.SetCursorVisible(true);
  return key;
}

}  // namespace agendo::console
