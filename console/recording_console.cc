/*
 * Stands in for a terminal in tests by turning calls into a transcript and an ordered event list,
 * with screen text drawn into the inherited grid. Messages and printed text meet in Record, which
 * draws only between BeginScreen and EndScreen. ReadKey takes the keys queued beforehand and falls
 * back to Esc.
 */
#include "console/recording_console.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/keymap.h"

namespace agendo::console {

// The grid gets 1 to 25 rows while terminalRows_ keeps the full height for a later videoMax
// screen: 50 gives a grid of 25 rows, 0 gives one row.
RecordingConsole::RecordingConsole(int terminalRows, bool interactive)
    : GridConsole(std::min(std::max(terminalRows, 1), 25)),
      terminalRows_(std::max(terminalRows, 1)),
      interactive_(interactive) {}

void RecordingConsole::SetTerminalRows(int rows) {
  terminalRows_ = std::max(rows, 1);
  // More than 25 rows need an open screen that was begun with videoMax; lastVideoMax_ alone is not
  // enough, as it outlives EndScreen.
  grid_.Resize(inScreen_ && lastVideoMax_ ? terminalRows_ : std::min(terminalRows_, 25));
}

void RecordingConsole::QueueKeys(std::initializer_list<KeyCode> keys) {
  for (KeyCode key : keys) keys_.push_back(key);
}

void RecordingConsole::QueueText(std::string_view cp437) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (char ch : cp437) keys_.push_back(KeyForChar(static_cast<std::uint8_t>(ch)));
}

std::string RecordingConsole::Messages() const {
  std::string out;
  for (const Output& o : transcript_)
    if (o.channel == Channel::Message) out += o.text;
  return out;
}

std::string RecordingConsole::Printed() const {
  std::string out;
  for (const Output& o : transcript_)
    if (o.channel == Channel::Print) out += o.text;
  return out;
}

std::string RecordingConsole::RowText(int row) const { return grid_.RowBytes(row); }

std::string RecordingConsole::RowUtf8(int row) const {
  std::string bytes = grid_.RowBytes(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return CellsToUtf8(bytes, codePage_);
}

std::vector<Attr> RecordingConsole::RowAttrs(int row) const { return grid_.RowAttrs(row); }

Attr RecordingConsole::AttrAt(int row, int column) const { return grid_.At(row, column).attr; }

std::string RecordingConsole::ScreenUtf8() const {
  std::string out;
  for (int row = 1; row <= grid_.Rows(); ++row) out += RowUtf8(row) + '\n';
  return out;
}

void RecordingConsole::Record(Channel channel, std::string_view raw) {
  const std::string text = ShowControls(raw);  // as every backend shows it
  transcript_.push_back({channel, text});
  events_.push_back((channel == Channel::Message ? "message:" : "print:") + text);
  // The text becomes one code page byte per cell before it is drawn, and wraps at the window's
  // right edge so that a long message is not cut.
  if (inScreen_) grid_.WriteWrapping(Utf8ToCells(text, codePage_));
}

void RecordingConsole::WriteMessage(std::string_view text) { Record(Channel::Message, text); }
void RecordingConsole::Print(std::string_view text) { Record(Channel::Print, text); }

KeyCode RecordingConsole::ReadKey() {
  char line[32];
  // Without interaction the queue stays untouched, so KeysLeft still counts keys that nobody read.
  if (!interactive_ || keys_.empty()) {
    ++unscripted_;
    std::snprintf(line, sizeof line, "key:%04X unscripted", keys::Esc);
    events_.push_back(line);
    return keys::Esc;
  }
  const KeyCode key = keys_.front();
  keys_.pop_front();
  ++keysRead_;
  std::snprintf(line, sizeof line, "key:%04X", key);
  events_.push_back(line);
  return key;
}

void RecordingConsole::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  events_.push_back(visible ? "cursor:shown" : "cursor:hidden");
}

void RecordingConsole::Beep(int hertz, int milliseconds) {
  beeps_.push_back({hertz, milliseconds});
  events_.push_back("beep:" + std::to_string(hertz) + "/" + std::to_string(milliseconds));
}

void RecordingConsole::BeginScreen(bool videoMax) {
  ++beginCalls_;
  lastVideoMax_ = videoMax;
  events_.push_back(videoMax ? "begin:videomax" : "begin");
  const int rows = videoMax ? terminalRows_ : std::min(terminalRows_, 25);
  // A screen begun again at the same height leaves the grid as it was.
  if (rows != grid_.Rows()) grid_.Resize(rows);
  inScreen_ = true;
}

void RecordingConsole::EndScreen() {
  ++endCalls_;
  events_.push_back("end");
  // The grid keeps its last picture, so rows can still be compared after the end.
  inScreen_ = false;
}

}  // namespace agendo::console
