// Entry forms on the full screen: prompts and fields laid out at fixed
// positions, each field bound to a variable that it edits in place.
//
// Field kinds:
//   text    a PString edited through a picture (one character per position:
//           '!' takes any character and upper-cases a..z, 'X' any character,
//           '9' a digit); the value scrolls inside its shown width and loses
//           its leading and trailing blanks when the user leaves the field.
//   number  a 16-bit value typed as digits, with an inclusive range; a value
//           outside it is refused with "Number is out of range." on the
//           message line and editing stays in the field.
//   yes/no  a switch byte shown and typed as Y or N (stored as 1 or 0); any
//           other character is refused with "Please answer Y or N." on the
//           message line.
//   choice  a byte the user steps with Space or '+' (forward) and '-' (back)
//           through a picker, which also gives the text shown; the picker is
//           called with step 0 whenever the field is drawn.
//
// Keys: Enter, Tab and Down go to the next field (from the last to the
// first), Shift-Tab and Up to the previous one (from the first to the last),
// PgUp and PgDn to the first and last field. In text and number fields Left,
// Right, Home, End, Backspace and Del edit, Ins switches between inserting
// and overwriting (inserting at the start), Ctrl-P takes the next key's
// character as it is (a control character); Ctrl-R in any field restores the
// value it had when the cursor entered it. F1 calls the help hook with the
// field's topic. Esc ends editing with CancelCommand; keys bound with
// BindExitKey end it with their command once the current field has been
// left as by moving (its value trimmed, a number range-checked).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_block.h"
#include "common/pstring.h"
#include "console/console.h"
#include "console/screen_buffer.h"

namespace agendo::console {

// Draws cells on the console's full screen and keeps a copy of what it drew,
// so that a window can put back the cells it covered. Rows and columns count
// from 1; everything is clipped to the screen.
class Canvas {
 public:
  struct Saved {
    int left = 1, top = 1, right = 0, bottom = 0;
    std::vector<Cell> cells;
  };

  explicit Canvas(Console& console);
  Console& console() const { return console_; }
  int Rows() const { return rows_; }

  // Writes code page 437 text at the position; the cursor does not move.
  void Put(int row, int column, std::string_view cp437, Attr attr);
  void Fill(int row, int column, int count, char ch, Attr attr);
  // A frame with double horizontal and single vertical lines; the title is
  // cut to the inner width and centred in the top line.
  void Frame(int left, int top, int right, int bottom, Attr attr, std::string_view title = {});
  Cell At(int row, int column) const;

  Saved Save(int left, int top, int right, int bottom) const;
  void Restore(const Saved& saved);

  void PlaceCursor(int row, int column);

 private:
  Console& console_;
  int rows_;
  std::vector<Cell> cells_;
};

// The error beep of the form and help facilities.
void ErrorBeep(Console& console);

// Text of `width` columns with `text` centred: blanks on both sides, the
// left side getting the smaller half. Longer text is not cut.
std::string Centred(std::string_view text, std::size_t width);

struct FormAttrs {
  Attr prompt = 0x1E;
  Attr promptCurrent = 0x1E;
  Attr field = 0x30;
  Attr fieldCurrent = 0x30;
  Attr control = 0x30;  // control characters inside text values
  Attr message = 0x70;  // the facility's own messages ("Number is out of range.")
};

// (value, field number, step +1/-1/0, text to fill)
using ChoicePicker = std::function<void(std::uint8_t& value, int field, int step, std::string& text)>;
using HelpHook = std::function<void(int topic)>;

inline constexpr int CancelCommand = 0;
inline constexpr std::string_view OutOfRangeMessage = "Number is out of range.";
inline constexpr std::string_view YesNoMessage = "Please answer Y or N.";

class EntryForm {
 public:
  explicit EntryForm(Canvas& canvas);
  ~EntryForm();
  EntryForm(const EntryForm&) = delete;
  EntryForm& operator=(const EntryForm&) = delete;

  void SetAttrs(const FormAttrs& attrs) { attrs_ = attrs; }
  // Where the facility's messages are shown (padded to width), e.g. a
  // status row; what stood there comes back at the next key.
  void SetMessageLine(int row, int column, int width);
  void BindExitKey(KeyCode key, int command);
  void SetHelpHook(HelpHook hook) { help_ = std::move(hook); }

  // Each Add gives the field's number, counted from 0 in the order added.
  template <std::size_t N>
  int AddText(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
              PString<N>& value, std::string_view picture, int width, int helpTopic) {
    return AddTextBytes(prompt, promptRow, promptColumn, row, column, &value.length, value.chars,
                        N, picture, width, helpTopic);
  }
  // A text field over a length byte and `capacity` characters.
  int AddTextBytes(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
                   std::uint8_t* length, char* chars, std::size_t capacity,
                   std::string_view picture, int width, int helpTopic);
  int AddNumber(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
                LittleU16& value, std::string_view picture, std::uint16_t min, std::uint16_t max,
                int helpTopic);
  int AddYesNo(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
               std::uint8_t& value, int helpTopic);
  int AddChoice(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
                std::uint8_t& value, int width, ChoicePicker picker, int helpTopic);

  // Draws every prompt and field.
  void Draw();
  // Draws the form and edits from the given field until Esc (CancelCommand)
  // or a bound exit key (its command).
  int Edit(int startField = 0);
  // The field the cursor is in (during Edit and after it).
  int CurrentField() const { return current_; }

  struct Field;

 private:
  int AddField(std::unique_ptr<Field> field);
  void DrawItem(int index);  // prompt, then field
  void DrawField(int index);
  void Enter(int index);
  bool Leave();  // false: the value is refused and the cursor stays
  void Move(int index);
  void ShowMessage(std::string_view text);
  void HandleEditKey(KeyCode key, bool literal = false);
  void PlaceCursor();

  Canvas& canvas_;
  FormAttrs attrs_;
  HelpHook help_;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<std::pair<KeyCode, int>> exits_;
  int messageRow_ = 0, messageColumn_ = 1, messageWidth_ = 0;
  Canvas::Saved underMessage_;
  bool messageShown_ = false;
  int current_ = 0;
  bool insert_ = true;
  bool literalNext_ = false;
  // Editing state of the current text or number field.
  std::string buffer_;
  std::size_t cursor_ = 0;
  std::size_t scroll_ = 0;
  std::vector<std::uint8_t> entryValue_;  // the bound bytes when the cursor entered
};

}  // namespace agendo::console
