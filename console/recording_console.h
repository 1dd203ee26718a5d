// A Console for tests: draws into its grid, replays scripted keys and
// records everything else (messages, printed text, beeps, cursor, screen
// starts and ends) so tests compare rows of text and attributes.
//
// Like the terminal backend, messages and printed text written before
// BeginScreen (or after EndScreen) go only to the transcript; in the full
// screen they are also drawn into the current window. Scripted keys are read
// in order; when they run out, or when the console is not interactive,
// ReadKey gives Esc and counts the read as unscripted.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/grid_console.h"

namespace agendo::console {

class RecordingConsole : public GridConsole {
 public:
  enum class Channel { Message, Print };
  struct Output {
    Channel channel;
    std::string text;
  };
  struct BeepCall {
    int hertz;
    int milliseconds;
    bool operator==(const BeepCall&) const = default;
  };

  // terminalRows: the rows of the pretended terminal (the screen has at most
  // 25 of them unless BeginScreen asks for videoMax).
  explicit RecordingConsole(int terminalRows = 25, bool interactive = true);

  // --- Set-up.
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  void SetMessagesReachTerminal(bool reach) { messagesReachTerminal_ = reach; }
  void SetTerminalRows(int rows);
  void QueueKey(KeyCode key) { keys_.push_back(key); }
  void QueueKeys(std::initializer_list<KeyCode> keys);
  // Each byte as the US-keyboard key that types it (KeyForChar).
  void QueueText(std::string_view cp437);

  // --- What happened.
  const std::vector<Output>& Transcript() const { return transcript_; }
  std::string Messages() const;  // all Message text, in order, controls made visible
  std::string Printed() const;   // all Print text, in order
  // Every call in order, one line each: "message:TEXT", "print:TEXT",
  // "key:011B", "key:011B unscripted", "beep:800/100", "cursor:hidden",
  // "cursor:shown", "begin" or "begin:videomax", "end".
  const std::vector<std::string>& Events() const { return events_; }
  const std::vector<BeepCall>& Beeps() const { return beeps_; }
  bool CursorVisible() const { return cursorVisible_; }
  size_t KeysLeft() const { return keys_.size(); }
  int KeysRead() const { return keysRead_; }           // scripted keys taken
  int UnscriptedReads() const { return unscripted_; }  // reads that gave Esc
  int BeginScreenCalls() const { return beginCalls_; }
  int EndScreenCalls() const { return endCalls_; }
  bool LastVideoMax() const { return lastVideoMax_; }

  // --- The screen.
  std::string RowText(int row) const;  // 80 code page bytes, unchanged
  // The row as UTF-8 in the console's code page, trailing blanks removed.
  std::string RowUtf8(int row) const;
  std::vector<Attr> RowAttrs(int row) const;  // 80 attributes
  Attr AttrAt(int row, int column) const;
  // Every row as RowUtf8 gives it, each followed by '\n'.
  std::string ScreenUtf8() const;

  // --- Console.
  bool Interactive() const override { return interactive_; }
  bool MessagesReachTerminal() const override { return messagesReachTerminal_; }
  void WriteMessage(std::string_view text) override;
  void Print(std::string_view text) override;
  KeyCode ReadKey() override;
  void SetCursorVisible(bool visible) override;
  void Beep(int hertz, int milliseconds) override;
  void BeginScreen(bool videoMax) override;
  void EndScreen() override;
  bool InScreen() const override { return inScreen_; }
  void Flush() override {}

 private:
  void Record(Channel channel, std::string_view text);

  int terminalRows_;
  bool interactive_;
  bool messagesReachTerminal_ = true;
  std::deque<KeyCode> keys_;
  std::vector<Output> transcript_;
  std::vector<std::string> events_;
  std::vector<BeepCall> beeps_;
  bool cursorVisible_ = true;
  bool inScreen_ = false;
  bool lastVideoMax_ = false;
  int keysRead_ = 0, unscripted_ = 0;
  int beginCalls_ = 0, endCalls_ = 0;
};

}  // namespace agendo::console
