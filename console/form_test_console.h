// A console for tests of the form and help facilities and of the installer:
// it keeps the cells of the full screen, plays a script of keys (Esc once
// the script is used up, so no test can hang) and records messages and
// beeps.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace agendo::console::testing {

class ScriptConsole : public Console {
 public:
  explicit ScriptConsole(int rows = 25, bool interactive = true)
      : rows_(rows), interactive_(interactive), chars_(rows * ScreenColumns, ' '),
        attrs_(rows * ScreenColumns, 0x07) {}

  void Keys(std::initializer_list<KeyCode> keys) { keys_.insert(keys_.end(), keys); }
  // Each character as the key that types it (scan code left 0).
  void Type(std::string_view text) {
    for (char ch : text) keys_.push_back(static_cast<unsigned char>(ch));
  }
  // A point in the script at which onCheckpoint is called (with the
  // checkpoint's number, counted from 0) when the program reads its next key.
  void Checkpoint() { keys_.push_back(CheckpointKey); }
  std::function<void(ScriptConsole&, int)> onCheckpoint;
  std::size_t KeysLeft() const { return keys_.size(); }

  // Text of a screen row (1-based), or part of it.
  std::string Row(int row, int column = 1, int count = ScreenColumns) const {
    return chars_.substr(static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1),
                         static_cast<std::size_t>(count));
  }
  Attr AttrAt(int row, int column) const {
    return attrs_[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
  }
  const std::string& Messages() const { return messages_; }
  int Beeps() const { return beeps_; }
  int CursorScreenRow() const { return top_ + row_ - 1; }
  int CursorScreenColumn() const { return left_ + column_ - 1; }

  bool Interactive() const override { return interactive_; }
  void Message(std::string_view text) override { messages_ += text; }
  void Print(std::string_view text) override { messages_ += text; }
  KeyCode ReadKey() override {
    while (!keys_.empty() && keys_.front() == CheckpointKey) {
      keys_.pop_front();
      if (onCheckpoint) onCheckpoint(*this, checkpoints_);
      ++checkpoints_;
    }
    if (keys_.empty()) return keys::Esc;
    KeyCode k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void SetCursorVisible(bool) override {}
  void Beep(int, int) override { ++beeps_; }
  void BeginScreen(bool) override { inScreen_ = true; }
  void EndScreen() override { inScreen_ = false; }
  bool InScreen() const override { return inScreen_; }
  int Rows() const override { return rows_; }
  void SetAttr(Attr attr) override { attr_ = attr; }
  Attr GetAttr() const override { return attr_; }
  void SetWindow(int left, int top, int right, int bottom) override {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    column_ = row_ = 1;
  }
  void ClearWindow() override {
    for (int r = top_; r <= bottom_; ++r)
      PutText(r, left_, std::string(static_cast<std::size_t>(right_ - left_ + 1), ' '), attr_);
    column_ = row_ = 1;
  }
  void GotoXY(int column, int row) override { column_ = column, row_ = row; }
  int CursorColumn() const override { return column_; }
  int CursorRow() const override { return row_; }
  void Write(std::string_view text) override {
    PutText(top_ + row_ - 1, left_ + column_ - 1, text, attr_);
    column_ += static_cast<int>(text.size());
  }
  void PutText(int row, int column, std::string_view text, Attr attr) override {
    if (row < 1 || row > rows_) return;
    for (char ch : text) {
      if (column >= 1 && column <= ScreenColumns) {
        std::size_t i = static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1);
        chars_[i] = ch;
        attrs_[i] = attr;
      }
      ++column;
    }
  }
  void Flush() override {}

 private:
  int rows_;
  bool interactive_;
  std::string chars_;
  std::vector<Attr> attrs_;
  std::deque<KeyCode> keys_;
  std::string messages_;
  int beeps_ = 0;
  bool inScreen_ = false;
  Attr attr_ = 0x07;
  int left_ = 1, top_ = 1, right_ = ScreenColumns, bottom_ = 25;
  int column_ = 1, row_ = 1;
  int checkpoints_ = 0;
  static constexpr KeyCode CheckpointKey = 0xFFFF;
};

}  // namespace agendo::console::testing
