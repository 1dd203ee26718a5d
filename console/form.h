// Entry forms on the full screen: prompts and fields (console/entry_field.h)
// laid out at fixed positions, each field editing its bound value in place.
//
// Field kinds as the form edits them:
//   text    the value loses its leading and trailing blanks when the user
//           leaves the field.
//   number  a value outside the field's range is refused with "Number is out
//           of range." on the message line and editing stays in the field.
//   yes/no  Y or N in either case; any other character is refused with
//           "Please answer Y or N." on the message line.
//   choice  Space or '+' steps the picker forward, '-' back.
//
// Keys: Enter, Tab and Down go to the next field (from the last to the
// first), Shift-Tab and Up to the previous one (from the first to the last),
// PgUp and PgDn to the first and last field. In text and number fields the
// first character typed after entering the field replaces its value; Left,
// Right, Home, End, Backspace and Del edit it (and keep it for editing), Ins
// switches between inserting and overwriting (inserting at the start),
// Ctrl-Y clears the field, Ctrl-P takes the next key's character as it is (a
// control character); Ctrl-R in any field restores the value it had when the
// cursor entered it. F1 calls the help hook with the
// field's topic. Esc ends editing with CancelCommand; keys bound with
// BindExitKey end it with their command once the current field has been
// left as by moving (its value trimmed, a number range-checked).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/canvas.h"
#include "console/console.h"
#include "console/entry_field.h"

namespace agendo::console {

struct FormAttrs {
  Attr prompt = 0x1E;
  Attr promptCurrent = 0x1E;
  Attr field = 0x30;
  Attr fieldCurrent = 0x30;
  Attr control = 0x30;  // control characters inside text values
  Attr message = 0x70;  // the facility's own messages ("Number is out of range.")
};

using HelpHook = std::function<void(int topic)>;

inline constexpr int CancelCommand = 0;
inline constexpr std::string_view OutOfRangeMessage = "Number is out of range.";
inline constexpr std::string_view YesNoMessage = "Please answer Y or N.";

class EntryForm {
 public:
  explicit EntryForm(Canvas& canvas) : canvas_(canvas) {}
  EntryForm(const EntryForm&) = delete;
  EntryForm& operator=(const EntryForm&) = delete;

  void SetAttrs(const FormAttrs& attrs) { attrs_ = attrs; }
  // Where the facility's messages are shown (padded to width), e.g. a
  // status row; what stood there comes back at the next key.
  void SetMessageLine(int row, int column, int width);
  void BindExitKey(KeyCode key, int command);
  void SetHelpHook(HelpHook hook) { help_ = std::move(hook); }

  // The field's number, counted from 0 in the order added.
  int Add(EntryField field);

  // Draws every prompt and field.
  void Draw();
  // Draws the form and edits from the given field until Esc (CancelCommand)
  // or a bound exit key (its command).
  int Edit(int startField = 0);
  // The field the cursor is in (during Edit and after it).
  int CurrentField() const { return current_; }

 private:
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
  std::vector<EntryField> fields_;
  std::vector<std::pair<KeyCode, int>> exits_;
  int messageRow_ = 0, messageColumn_ = 1, messageWidth_ = 0;
  Canvas::Saved underMessage_;
  bool messageShown_ = false;
  int current_ = 0;
  bool insert_ = true;
  bool literalNext_ = false;
  bool fresh_ = false;  // no key yet since entering the typed field: typing replaces
  // Editing state of the current text or number field.
  std::string buffer_;
  std::size_t cursor_ = 0;
  std::size_t scroll_ = 0;
  std::vector<std::uint8_t> entryValue_;  // the bound bytes when the cursor entered
};

}  // namespace agendo::console
