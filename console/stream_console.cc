/*
 * Turns messages and screen text into plain UTF-8 on two C streams, while Write and WriteCells
 * also keep the grid up to date. Bytes for the output stream pass through PutOut and FlushOut,
 * which hold on to the first failure for OutputError.
 */
#include "console/stream_console.h"

#include <cerrno>
#include <unistd.h>

#include "console/cp437.h"

namespace agendo::console {

StreamConsole::StreamConsole(std::FILE* out, std::FILE* err, std::string screenless)
    : GridConsole(25),
      out_(out),
      err_(err),
      screenless_(std::move(screenless)),
      errIsTerminal_(isatty(fileno(err)) == 1) {}

StreamConsole::~StreamConsole() {
  // Ends the line of a last prompt that no message followed.
  if (promptOpen_) std::fputc('\n', err_);
  Flush();
}

void StreamConsole::WriteMessage(std::string_view text) {
  if (text.empty()) return;
  FlushOut();  // keeps the order when both streams go to one place
  // A message that begins with '\n' ends the prompt's line itself; another line end would leave an
  // empty line.
  if (promptOpen_ && text.front() != '\n') std::fputc('\n', err_);
  promptOpen_ = false;
  const std::string utf8 = HostTextToUtf8(ShowControls(text), codePage_);
  std::fwrite(utf8.data(), 1, utf8.size(), err_);
  std::fflush(err_);
}

void StreamConsole::Print(std::string_view text) {
  PutOut(HostTextToUtf8(ShowControls(text), codePage_));
}

void StreamConsole::EndScreen() {
  inScreen_ = false;
  Flush();
}

void StreamConsole::Write(std::string_view cp437) {
  GridConsole::Write(cp437);
  std::string text;
  text.reserve(cp437.size() * 2);
  for (char ch : cp437) {
    if (ch == '\n')
      text += '\n';
    else if (ch != '\r')
      AppendUtf8(text, CellToUnicode(static_cast<std::uint8_t>(ch), codePage_));
  }
  PutOut(text);
}

void StreamConsole::WriteCells(std::string_view cp437) {
  GridConsole::WriteCells(cp437);
  PutOut(CellsToUtf8(cp437, codePage_));
}

void StreamConsole::Flush() {
  FlushOut();
  std::fflush(err_);
}

void StreamConsole::PutOut(std::string_view bytes) {
  // EIO stands in when errno is 0, because an outError_ of 0 means that nothing failed.
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() && outError_ == 0)
    outError_ = errno != 0 ? errno : EIO;
}

void StreamConsole::FlushOut() {
  if (std::fflush(out_) != 0 && outError_ == 0) outError_ = errno != 0 ? errno : EIO;
}

}  // namespace agendo::console
