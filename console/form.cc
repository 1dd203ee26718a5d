/*
 * Runs the key loop of the form and keeps the editing state of the current field. Text and number
 * fields are edited in buffer_, which reaches the bound value only through Leave, while yes/no and
 * choice fields change their byte at each accepted key. Moving therefore goes Leave, Enter,
 * redraw, and a bound exit key also needs Leave to succeed. Esc skips it, so the unfinished buffer
 * is dropped but fields left earlier keep their new values.
 */
#include "console/form.h"

#include <algorithm>
#include <cstring>

namespace agendo::console {
namespace {

constexpr char kCtrlP = 0x10, kCtrlR = 0x12, kCtrlY = 0x19;

char Low(KeyCode key) { return static_cast<char>(key & 0xFF); }

}  // namespace

void EntryForm::SetMessageLine(int row, int column, int width) {
  messageRow_ = row;
  messageColumn_ = column;
  messageWidth_ = width;
}

// The first binding of a key wins, as Edit searches in order. A bound key also overrides moving
// and help, but not Esc.
void EntryForm::BindExitKey(KeyCode key, int command) { exits_.emplace_back(key, command); }

int EntryForm::Add(EntryField field) {
  auto* text = std::get_if<TextField>(&field.kind);
  // HandleEditKey limits typing by the picture's size, so the cut keeps input within the bound
  // characters: 8 positions on a 5-character string become 5.
  if (text != nullptr && text->picture.size() > text->chars.size())
    text->picture.resize(text->chars.size());
  fields_.push_back(std::move(field));
  return static_cast<int>(fields_.size()) - 1;
}

// ---------------------------------------------------------------- drawing

void EntryForm::Draw() {
  for (int i = 0; i < static_cast<int>(fields_.size()); ++i) DrawItem(i);
}

void EntryForm::DrawField(int index) {
  const EntryField& f = fields_[index];
  const bool editing = index == current_ && f.Typed();
  const Attr attr = index == current_ ? attrs_.fieldCurrent : attrs_.field;
  const std::size_t width = static_cast<std::size_t>(std::max(f.Width(), 0));
  std::string text;
  if (f.Typed()) {
    const std::string value = editing ? buffer_ : f.StoredText();
    // substr throws when its start lies beyond the end, so the scroll offset is capped at the
    // value's size.
    const std::size_t from = editing ? std::min(scroll_, value.size()) : 0;
    text = value.substr(from, width);
  } else {
    text = f.ShownText(index);
  }
  text.resize(width, ' ');
  for (std::size_t i = 0; i < width; ++i) {
    // Without the cast, characters from 0x80 up would count as control characters where char is
    // signed.
    const bool control = static_cast<unsigned char>(text[i]) < 0x20;
    canvas_.Put(f.row, f.column + static_cast<int>(i), std::string_view(&text[i], 1),
                control ? attrs_.control : attr);
  }
}

void EntryForm::PlaceCursor() {
  if (fields_.empty()) return;
  const EntryField& f = fields_[current_];
  const int offset = f.Typed() ? static_cast<int>(cursor_ - scroll_) : 0;
  canvas_.PlaceCursor(f.row, f.column + offset);
}

void EntryForm::ShowMessage(std::string_view text) {
  ErrorBeep(canvas_.console());
  if (messageWidth_ <= 0) return;
  // Only the first message saves the cells; a second save would capture the message itself.
  if (!messageShown_)
    underMessage_ =
        canvas_.Save(messageColumn_, messageRow_, messageColumn_ + messageWidth_ - 1, messageRow_);
  std::string line(text);
  line.resize(static_cast<std::size_t>(messageWidth_), ' ');
  canvas_.Put(messageRow_, messageColumn_, line, attrs_.message);
  messageShown_ = true;
}

// ---------------------------------------------------------------- editing

void EntryForm::Enter(int index) {
  current_ = index;
  const EntryField& f = fields_[index];
  entryValue_ = f.Snapshot();
  if (f.Typed()) buffer_ = f.StoredText();
  cursor_ = scroll_ = 0;
  fresh_ = f.Typed();
}

void EntryForm::DrawItem(int index) {
  const EntryField& f = fields_[index];
  canvas_.Put(f.promptRow, f.promptColumn, f.prompt,
              index == current_ ? attrs_.promptCurrent : attrs_.prompt);
  DrawField(index);
}

// Stores the buffer in the bound value; on false that value is untouched and the buffer stays for
// correction.
bool EntryForm::Leave() {
  if (fields_.empty()) return true;
  EntryField& f = fields_[current_];
  if (auto* text = std::get_if<TextField>(&f.kind)) {
    const std::size_t first = buffer_.find_first_not_of(' ');
    buffer_ = first == std::string::npos
                  ? std::string()
                  : buffer_.substr(first, buffer_.find_last_not_of(' ') - first + 1);
    const std::size_t n = std::min(buffer_.size(), text->chars.size());
    std::memcpy(text->chars.data(), buffer_.data(), n);
    text->length = static_cast<std::uint8_t>(n);
  } else if (auto* number = std::get_if<NumberField>(&f.kind)) {
    // Non-digits are skipped and an empty buffer gives 0. The cap, one above the 16-bit maximum,
    // stops long input from wrapping into range: 99999 ends as 65536, which exceeds any max.
    unsigned long value = 0;
    for (char ch : buffer_)
      if (ch >= '0' && ch <= '9') value = std::min(value * 10 + (ch - '0'), 0x10000UL);
    if (value < number->min || value > number->max) {
      ShowMessage(OutOfRangeMessage);
      return false;
    }
    number->value.Set(static_cast<std::uint16_t>(value));
    // Reread so that 007 shows as 7 if the field stays current.
    buffer_ = f.StoredText();
  }
  cursor_ = scroll_ = 0;
  return true;
}

void EntryForm::Move(int index) {
  if (!Leave()) return;
  const int old = current_;
  // Enter changes current_ before the redraw, so the old field is drawn from its stored value and
  // the new one from the buffer.
  Enter(index);
  DrawItem(old);
  DrawItem(index);
}

int EntryForm::Edit(int startField) {
  // With no fields the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  current_ = fields_.empty() ? 0 : std::clamp(startField, 0, static_cast<int>(fields_.size()) - 1);
  Console& console = canvas_.console();
  console.SetCursorVisible(true);
  literalNext_ = false;
  if (!fields_.empty()) Enter(current_);
  Draw();
  const int last = static_cast<int>(fields_.size()) - 1;
  for (;;) {
    PlaceCursor();
    console.Flush();
    const KeyCode key = console.ReadKey();
    if (messageShown_) {
      canvas_.Restore(underMessage_);
      messageShown_ = false;
    }
    if (fields_.empty()) {
      if (key == keys::Esc) return CancelCommand;
      continue;
    }
    // Checked ahead of Esc and the exit keys, so after Ctrl-P those go to the field as well.
    if (literalNext_) {
      literalNext_ = false;
      HandleEditKey(key, true);
      continue;
    }
    if (key == keys::Esc) return CancelCommand;
    auto exit =
        std::find_if(exits_.begin(), exits_.end(), [key](const auto& e) { return e.first == key; });
    if (exit != exits_.end()) {
      if (!Leave()) continue;
      DrawField(current_);
      return exit->second;
    }
    switch (key) {
      case keys::F1:
        if (help_) help_(fields_[current_].helpTopic);
        break;
      case keys::Enter:
      case keys::Tab:
      case keys::Down: Move(current_ == last ? 0 : current_ + 1); break;
      case keys::ShiftTab:
      case keys::Up: Move(current_ == 0 ? last : current_ - 1); break;
      case keys::PgUp: Move(0); break;
      case keys::PgDn: Move(last); break;
      default: HandleEditKey(key); break;
    }
  }
}

// Keys inside the current field; after Ctrl-P the key's character is taken
// as it is.
void EntryForm::HandleEditKey(KeyCode key, bool literal) {
  EntryField& f = fields_[current_];
  char ch = Low(key);
  // A key whose low byte is 0 keeps its code, so it acts as usual even after Ctrl-P.
  if (literal && ch != 0) key = 0;  // no editing command, only the character
  if (!literal && ch == kCtrlR) {
    f.Restore(entryValue_);
    if (f.Typed()) buffer_ = f.StoredText();
    cursor_ = scroll_ = 0;
    fresh_ = f.Typed();
    DrawField(current_);
    return;
  }
  if (auto* yesNo = std::get_if<YesNoField>(&f.kind)) {
    if (ch == 'Y' || ch == 'y' || ch == 'N' || ch == 'n') {
      yesNo->value = (ch == 'Y' || ch == 'y') ? 1 : 0;
      DrawField(current_);
    } else if (ch != 0) {
      ShowMessage(YesNoMessage);
    }
    return;
  }
  if (auto* choice = std::get_if<ChoiceField>(&f.kind)) {
    const int step = (ch == ' ' || ch == '+') ? 1 : ch == '-' ? -1 : 0;
    if (step != 0 && choice->picker) {
      std::string text;
      choice->picker(choice->value, current_, step, text);
      // Calls the picker again with step 0 for the text; the text filled by the step itself is not
      // used.
      DrawField(current_);
    } else if (ch != 0) {
      ErrorBeep(canvas_.console());
    }
    return;
  }

  // Text and number fields: the cursor stays on the value's characters or
  // just after them, and never past the last position of the picture.
  const std::size_t maxLength = f.Picture().size();
  // This also keeps maxLength - 1 from wrapping around.
  if (maxLength == 0) return;
  // Within 5 positions, abc allows the cursor up to 3, just after the value; abcde up to 4, on its
  // last character.
  const auto lastPosition = [&] { return std::min(buffer_.size(), maxLength - 1); };
  if (!literal && ch == kCtrlP) {
    literalNext_ = true;
    return;
  }
  // Any editing key keeps the value for editing; the first character typed
  // before one replaces it.
  const bool replace = fresh_;
  fresh_ = false;
  if (!literal && ch == kCtrlY) {
    buffer_.clear();
    cursor_ = scroll_ = 0;
    DrawField(current_);
    return;
  }
  switch (key) {
    case keys::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case keys::Right:
      if (cursor_ < lastPosition()) ++cursor_;
      break;
    case keys::Home: cursor_ = 0; break;
    case keys::End: cursor_ = lastPosition(); break;
    case keys::Backspace:
      if (cursor_ == 0) return;
      buffer_.erase(--cursor_, 1);
      break;
    case keys::Del:
      if (cursor_ < buffer_.size()) buffer_.erase(cursor_, 1);
      break;
    case keys::Ins: insert_ = !insert_; return;
    default: {
      if (ch == 0) {  // an unbound function or cursor key
        fresh_ = replace;
        return;
      }
      const bool control = static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
      // A replacing character lands at position 0, so that position's rule counts. Accept may also
      // upper-case ch before it is stored.
      if ((control && !literal) || !f.Accept(replace ? 0 : cursor_, ch)) {
        fresh_ = replace;  // a refused key leaves the value as it was
        ErrorBeep(canvas_.console());
        return;
      }
      if (replace) {
        buffer_.clear();
        cursor_ = scroll_ = 0;
      }
      // At 5 positions in insert mode: abc at 3 appends, abc at 1 inserts, abcde at 1 is refused
      // and abcde at 4 has its last character overwritten.
      if (cursor_ >= buffer_.size()) {
        buffer_ += ch;
      } else if (insert_ && buffer_.size() < maxLength) {
        buffer_.insert(cursor_, 1, ch);
      } else if (insert_ && cursor_ + 1 < maxLength) {
        ErrorBeep(canvas_.console());  // full: inserting would push a character out
        return;
      } else {
        buffer_[cursor_] = ch;
      }
      if (cursor_ + 1 < maxLength) ++cursor_;
      break;
    }
  }
  // At least 1, or scroll_ would end beyond the cursor and PlaceCursor's subtraction would wrap.
  // With width 10, a cursor at 14 moves scroll_ to 5 and so stands in the last shown column.
  const std::size_t width = static_cast<std::size_t>(std::max(f.Width(), 1));
  if (cursor_ < scroll_) scroll_ = cursor_;
  if (cursor_ >= scroll_ + width) scroll_ = cursor_ - width + 1;
  DrawField(current_);
}

}  // namespace agendo::console
