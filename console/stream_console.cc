#include "console/stream_console.h"

#include "console/cp437.h"

namespace agendo::console {

StreamConsole::~StreamConsole() {
  if (prompt_open_) std::fputc('\n', err_);
  Flush();
}

void StreamConsole::Message(std::string_view text) {
  if (text.empty()) return;
  std::fflush(out_);  // keeps the order when both streams go to one place
  if (prompt_open_ && text.front() != '\n') std::fputc('\n', err_);
  prompt_open_ = false;
  const std::string utf8 = HostTextToUtf8(ShowControls(text), code_page_);
  std::fwrite(utf8.data(), 1, utf8.size(), err_);
  std::fflush(err_);
}

void StreamConsole::Print(std::string_view text) {
  const std::string utf8 = HostTextToUtf8(ShowControls(text), code_page_);
  std::fwrite(utf8.data(), 1, utf8.size(), out_);
}

void StreamConsole::EndScreen() {
  in_screen_ = false;
  Flush();
}

void StreamConsole::Write(std::string_view cp437) {
  screen_.Write(cp437);
  std::string text;
  text.reserve(cp437.size() * 2);
  for (char ch : cp437) {
    if (ch == '\n')
      text += '\n';
    else if (ch != '\r')
      AppendUtf8(text, CellToUnicode(static_cast<std::uint8_t>(ch), code_page_));
  }
  std::fwrite(text.data(), 1, text.size(), out_);
}

void StreamConsole::WriteCells(std::string_view cp437) {
  screen_.WriteCells(cp437);
  const std::string text = CellsToUtf8(cp437, code_page_);
  std::fwrite(text.data(), 1, text.size(), out_);
}

void StreamConsole::Flush() {
  std::fflush(out_);
  std::fflush(err_);
}

}  // namespace agendo::console
