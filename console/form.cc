#include "console/form.h"

#include <algorithm>
#include <cstring>

namespace agendo::console {
namespace {

constexpr char FrameTopLeft = '\xD5', FrameTopRight = '\xB8', FrameBottomLeft = '\xD4',
               FrameBottomRight = '\xBE', FrameHorizontal = '\xCD', FrameVertical = '\xB3';

constexpr char CtrlP = 0x10, CtrlR = 0x12;

char Low(KeyCode key) { return static_cast<char>(key & 0xFF); }

}  // namespace

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(Console& console)
    : console_(console),
      rows_(std::max(1, console.Rows())),
      cells_(static_cast<std::size_t>(rows_) * ScreenColumns) {}

void Canvas::Put(int row, int column, std::string_view cp437, Attr attr) {
  if (row < 1 || row > rows_) return;
  int first = column;
  std::size_t skip = 0;
  if (first < 1) {
    skip = static_cast<std::size_t>(1 - first);
    if (skip >= cp437.size()) return;
    first = 1;
  }
  if (first > ScreenColumns) return;
  std::string_view shown = cp437.substr(skip);
  shown = shown.substr(0, static_cast<std::size_t>(ScreenColumns - first + 1));
  if (shown.empty()) return;
  Cell* cell = &cells_[static_cast<std::size_t>(row - 1) * ScreenColumns + (first - 1)];
  for (char ch : shown) *cell++ = Cell{static_cast<std::uint8_t>(ch), attr};
  console_.PutText(row, first, shown, attr);
}

void Canvas::Fill(int row, int column, int count, char ch, Attr attr) {
  if (count > 0) Put(row, column, std::string(static_cast<std::size_t>(count), ch), attr);
}

void Canvas::Frame(int left, int top, int right, int bottom, Attr attr, std::string_view title) {
  const int width = right - left + 1;
  if (width < 2 || bottom <= top) return;
  std::string line(static_cast<std::size_t>(width), FrameHorizontal);
  line.front() = FrameTopLeft;
  line.back() = FrameTopRight;
  Put(top, left, line, attr);
  line.front() = FrameBottomLeft;
  line.back() = FrameBottomRight;
  Put(bottom, left, line, attr);
  for (int row = top + 1; row < bottom; ++row) {
    Put(row, left, std::string_view(&FrameVertical, 1), attr);
    Put(row, right, std::string_view(&FrameVertical, 1), attr);
  }
  title = title.substr(0, static_cast<std::size_t>(width - 2));
  if (!title.empty())
    Put(top, left + (width - static_cast<int>(title.size())) / 2, title, attr);
}

Cell Canvas::At(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > ScreenColumns) return Cell{};
  return cells_[static_cast<std::size_t>(row - 1) * ScreenColumns + (column - 1)];
}

Canvas::Saved Canvas::Save(int left, int top, int right, int bottom) const {
  Saved saved{left, top, right, bottom, {}};
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) saved.cells.push_back(At(row, column));
  return saved;
}

void Canvas::Restore(const Saved& saved) {
  std::size_t i = 0;
  for (int row = saved.top; row <= saved.bottom; ++row) {
    int column = saved.left;
    while (column <= saved.right) {
      // One write per run of cells in the same attribute.
      const Attr attr = saved.cells[i].attr;
      std::string run;
      int start = column;
      while (column <= saved.right && saved.cells[i].attr == attr) {
        run += static_cast<char>(saved.cells[i].ch);
        ++column;
        ++i;
      }
      Put(row, start, run, attr);
    }
  }
}

void Canvas::PlaceCursor(int row, int column) {
  console_.SetWindow(1, 1, ScreenColumns, rows_);
  console_.GotoXY(std::clamp(column, 1, ScreenColumns), std::clamp(row, 1, rows_));
}

void ErrorBeep(Console& console) { console.Beep(440, 100); }

std::string Centred(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  const std::size_t total = width - text.size();
  const std::size_t left = total / 2;
  return std::string(left, ' ') + std::string(text) + std::string(total - left, ' ');
}

// ---------------------------------------------------------------- fields

struct EntryForm::Field {
  enum class Kind { Text, Number, YesNo, Choice };
  Kind kind = Kind::Text;
  std::string prompt;
  int promptRow = 0, promptColumn = 0, row = 0, column = 0, width = 0, topic = 0;
  // Text: the bound length byte and characters, and the picture.
  std::uint8_t* length = nullptr;
  char* chars = nullptr;
  std::size_t capacity = 0;
  std::string picture;
  // Number.
  LittleU16* number = nullptr;
  std::uint16_t min = 0, max = 0;
  // Yes/no and choice.
  std::uint8_t* byte = nullptr;
  ChoicePicker picker;

  bool Edited() const { return kind == Kind::Text || kind == Kind::Number; }
  std::size_t MaxLength() const { return picture.size(); }

  std::string StoredText() const {
    if (kind == Kind::Text) return std::string(chars, std::min<std::size_t>(*length, capacity));
    return std::to_string(number->Get());
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> bytes;
    if (kind == Kind::Text) {
      bytes.push_back(*length);
      bytes.insert(bytes.end(), chars, chars + capacity);
    } else if (kind == Kind::Number) {
      bytes = {number->lo, number->hi};
    } else {
      bytes = {*byte};
    }
    return bytes;
  }
  void SetBytes(const std::vector<std::uint8_t>& bytes) {
    if (kind == Kind::Text) {
      *length = bytes[0];
      std::memcpy(chars, bytes.data() + 1, capacity);
    } else if (kind == Kind::Number) {
      number->lo = bytes[0];
      number->hi = bytes[1];
    } else {
      *byte = bytes[0];
    }
  }
  // Whether the picture takes ch at the position, and as what.
  bool Accept(std::size_t position, char& ch) const {
    const char rule = position < picture.size() ? picture[position] : 'X';
    if (rule == '9') return ch >= '0' && ch <= '9';
    if (rule == '!' && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return true;
  }
};

namespace {

std::unique_ptr<EntryForm::Field> NewField(EntryForm::Field::Kind kind, std::string_view prompt,
                                           int promptRow, int promptColumn, int row, int column,
                                           int width, int topic) {
  auto f = std::make_unique<EntryForm::Field>();
  f->kind = kind;
  f->prompt = std::string(prompt);
  f->promptRow = promptRow;
  f->promptColumn = promptColumn;
  f->row = row;
  f->column = column;
  f->width = width;
  f->topic = topic;
  return f;
}

}  // namespace

EntryForm::EntryForm(Canvas& canvas) : canvas_(canvas) {}
EntryForm::~EntryForm() = default;

void EntryForm::SetMessageLine(int row, int column, int width) {
  messageRow_ = row;
  messageColumn_ = column;
  messageWidth_ = width;
}

void EntryForm::BindExitKey(KeyCode key, int command) { exits_.emplace_back(key, command); }

int EntryForm::AddField(std::unique_ptr<Field> field) {
  fields_.push_back(std::move(field));
  return static_cast<int>(fields_.size()) - 1;
}

int EntryForm::AddTextBytes(std::string_view prompt, int promptRow, int promptColumn, int row,
                            int column, std::uint8_t* length, char* chars, std::size_t capacity,
                            std::string_view picture, int width, int helpTopic) {
  auto f = NewField(Field::Kind::Text, prompt, promptRow, promptColumn, row, column,
                    width, helpTopic);
  f->length = length;
  f->chars = chars;
  f->capacity = capacity;
  f->picture = std::string(picture.substr(0, capacity));
  return AddField(std::move(f));
}

int EntryForm::AddNumber(std::string_view prompt, int promptRow, int promptColumn, int row,
                         int column, LittleU16& value, std::string_view picture,
                         std::uint16_t min, std::uint16_t max, int helpTopic) {
  auto f = NewField(Field::Kind::Number, prompt, promptRow, promptColumn, row, column,
                    static_cast<int>(picture.size()), helpTopic);
  f->number = &value;
  f->picture = std::string(picture);
  f->min = min;
  f->max = max;
  return AddField(std::move(f));
}

int EntryForm::AddYesNo(std::string_view prompt, int promptRow, int promptColumn, int row,
                        int column, std::uint8_t& value, int helpTopic) {
  auto f = NewField(Field::Kind::YesNo, prompt, promptRow, promptColumn, row, column,
                    1, helpTopic);
  f->byte = &value;
  return AddField(std::move(f));
}

int EntryForm::AddChoice(std::string_view prompt, int promptRow, int promptColumn, int row,
                         int column, std::uint8_t& value, int width, ChoicePicker picker,
                         int helpTopic) {
  auto f = NewField(Field::Kind::Choice, prompt, promptRow, promptColumn, row, column,
                    width, helpTopic);
  f->byte = &value;
  f->picker = std::move(picker);
  return AddField(std::move(f));
}

// ---------------------------------------------------------------- drawing

void EntryForm::Draw() {
  for (int i = 0; i < static_cast<int>(fields_.size()); ++i) DrawItem(i);
}

void EntryForm::DrawField(int index) {
  Field& f = *fields_[index];
  const bool editing = index == current_ && f.Edited();
  const Attr attr = index == current_ ? attrs_.fieldCurrent : attrs_.field;
  const std::size_t width = static_cast<std::size_t>(std::max(f.width, 0));
  std::string text;
  switch (f.kind) {
    case Field::Kind::Text:
    case Field::Kind::Number: {
      const std::string value = editing ? buffer_ : f.StoredText();
      const std::size_t from = editing ? std::min(scroll_, value.size()) : 0;
      text = value.substr(from, width);
      break;
    }
    case Field::Kind::YesNo:
      text = *f.byte != 0 ? "Y" : "N";
      break;
    case Field::Kind::Choice:
      if (f.picker) f.picker(*f.byte, index, 0, text);
      break;
  }
  text.resize(width, ' ');
  for (std::size_t i = 0; i < width; ++i) {
    const bool control = static_cast<unsigned char>(text[i]) < 0x20;
    canvas_.Put(f.row, f.column + static_cast<int>(i), std::string_view(&text[i], 1),
                control ? attrs_.control : attr);
  }
}

void EntryForm::PlaceCursor() {
  if (fields_.empty()) return;
  const Field& f = *fields_[current_];
  const int offset = f.Edited() ? static_cast<int>(cursor_ - scroll_) : 0;
  canvas_.PlaceCursor(f.row, f.column + offset);
}

void EntryForm::ShowMessage(std::string_view text) {
  ErrorBeep(canvas_.console());
  if (messageWidth_ <= 0) return;
  if (!messageShown_)
    underMessage_ = canvas_.Save(messageColumn_, messageRow_,
                                 messageColumn_ + messageWidth_ - 1, messageRow_);
  std::string line(text);
  line.resize(static_cast<std::size_t>(messageWidth_), ' ');
  canvas_.Put(messageRow_, messageColumn_, line, attrs_.message);
  messageShown_ = true;
}

// ---------------------------------------------------------------- editing

void EntryForm::Enter(int index) {
  current_ = index;
  Field& f = *fields_[index];
  entryValue_ = f.Bytes();
  if (f.Edited()) buffer_ = f.StoredText();
  cursor_ = scroll_ = 0;
}

void EntryForm::DrawItem(int index) {
  const Field& f = *fields_[index];
  canvas_.Put(f.promptRow, f.promptColumn, f.prompt,
              index == current_ ? attrs_.promptCurrent : attrs_.prompt);
  DrawField(index);
}

bool EntryForm::Leave() {
  if (fields_.empty()) return true;
  Field& f = *fields_[current_];
  if (f.kind == Field::Kind::Text) {
    const std::size_t first = buffer_.find_first_not_of(' ');
    buffer_ = first == std::string::npos
                  ? std::string()
                  : buffer_.substr(first, buffer_.find_last_not_of(' ') - first + 1);
    const std::size_t n = std::min(buffer_.size(), f.capacity);
    std::memcpy(f.chars, buffer_.data(), n);
    *f.length = static_cast<std::uint8_t>(n);
  } else if (f.kind == Field::Kind::Number) {
    unsigned long value = 0;
    for (char ch : buffer_)
      if (ch >= '0' && ch <= '9') value = std::min(value * 10 + (ch - '0'), 0x10000UL);
    if (value < f.min || value > f.max) {
      ShowMessage(OutOfRangeMessage);
      return false;
    }
    f.number->Set(static_cast<std::uint16_t>(value));
    buffer_ = f.StoredText();
  }
  cursor_ = scroll_ = 0;
  return true;
}

void EntryForm::Move(int index) {
  if (!Leave()) return;
  const int old = current_;
  Enter(index);
  DrawItem(old);
  DrawItem(index);
}

int EntryForm::Edit(int startField) {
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
    if (literalNext_) {
      literalNext_ = false;
      HandleEditKey(key, true);
      continue;
    }
    if (key == keys::Esc) return CancelCommand;
    auto exit = std::find_if(exits_.begin(), exits_.end(),
                             [key](const auto& e) { return e.first == key; });
    if (exit != exits_.end()) {
      if (!Leave()) continue;
      DrawField(current_);
      return exit->second;
    }
    switch (key) {
      case keys::F1:
        if (help_) help_(fields_[current_]->topic);
        break;
      case keys::Enter:
      case keys::Tab:
      case keys::Down:
        Move(current_ == last ? 0 : current_ + 1);
        break;
      case keys::ShiftTab:
      case keys::Up:
        Move(current_ == 0 ? last : current_ - 1);
        break;
      case keys::PgUp:
        Move(0);
        break;
      case keys::PgDn:
        Move(last);
        break;
      default:
        HandleEditKey(key);
        break;
    }
  }
}

// Keys inside the current field; after Ctrl-P the key's character is taken
// as it is.
void EntryForm::HandleEditKey(KeyCode key, bool literal) {
  Field& f = *fields_[current_];
  char ch = Low(key);
  if (literal && ch != 0) key = 0;  // no editing command, only the character
  if (!literal && ch == CtrlR) {
    f.SetBytes(entryValue_);
    if (f.Edited()) buffer_ = f.StoredText();
    cursor_ = scroll_ = 0;
    DrawField(current_);
    return;
  }
  if (f.kind == Field::Kind::YesNo) {
    if (ch == 'Y' || ch == 'y' || ch == 'N' || ch == 'n') {
      *f.byte = (ch == 'Y' || ch == 'y') ? 1 : 0;
      DrawField(current_);
    } else if (ch != 0) {
      ShowMessage(YesNoMessage);
    }
    return;
  }
  if (f.kind == Field::Kind::Choice) {
    const int step = (ch == ' ' || ch == '+') ? 1 : ch == '-' ? -1 : 0;
    if (step != 0 && f.picker) {
      std::string text;
      f.picker(*f.byte, current_, step, text);
      DrawField(current_);
    } else if (ch != 0) {
      ErrorBeep(canvas_.console());
    }
    return;
  }

  // Text and number fields: the cursor stays on the value's characters or
  // just after them, and never past the last position of the picture.
  const std::size_t maxLength = f.MaxLength();
  if (maxLength == 0) return;
  const auto lastPosition = [&] { return std::min(buffer_.size(), maxLength - 1); };
  if (!literal && ch == CtrlP) {
    literalNext_ = true;
    return;
  }
  switch (key) {
    case keys::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case keys::Right:
      if (cursor_ < lastPosition()) ++cursor_;
      break;
    case keys::Home:
      cursor_ = 0;
      break;
    case keys::End:
      cursor_ = lastPosition();
      break;
    case keys::Backspace:
      if (cursor_ == 0) return;
      buffer_.erase(--cursor_, 1);
      break;
    case keys::Del:
      if (cursor_ < buffer_.size()) buffer_.erase(cursor_, 1);
      break;
    case keys::Ins:
      insert_ = !insert_;
      return;
    default: {
      if (ch == 0) return;  // an unbound function or cursor key
      const bool control = static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
      if ((control && !literal) || !f.Accept(cursor_, ch)) {
        ErrorBeep(canvas_.console());
        return;
      }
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
  const std::size_t width = static_cast<std::size_t>(std::max(f.width, 1));
  if (cursor_ < scroll_) scroll_ = cursor_;
  if (cursor_ >= scroll_ + width) scroll_ = cursor_ - width + 1;
  DrawField(current_);
}

}  // namespace agendo::console
