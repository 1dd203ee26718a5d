// Pictures: templates whose letters stand for date and time fields and whose
// other characters are copied as they are.
//
// A field is the first run of one letter, upper and lower case counting as the
// same letter for the run's length. Formatting starts the run at the first
// lower-case occurrence (the upper-case one when there is none); reading
// starts it at the earliest occurrence of either case. Under a lower-case
// letter a number is zero-filled and a name keeps its case; under an
// upper-case letter a number is blank-filled and a name is upper-cased.
#include <algorithm>
#include <optional>
#include <string>

#include "common/dates.h"

namespace agendo {
namespace {

struct Field {
  std::size_t start = 0, length = 0;
};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
char Upper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
bool SameLetter(char c, char letter) { return c == letter || c == Upper(letter); }

std::string_view CutPicture(std::string_view picture) {
  return picture.substr(0, std::min(picture.size(), MaxPictureLength));
}

// letter is lower case.
std::optional<Field> FindField(std::string_view picture, char letter, bool forReading) {
  std::size_t start = std::string_view::npos;
  if (forReading) {
    for (std::size_t i = 0; i < picture.size() && start == std::string_view::npos; ++i) {
      if (SameLetter(picture[i], letter)) start = i;
    }
  } else {
    start = picture.find(letter);
    if (start == std::string_view::npos) start = picture.find(Upper(letter));
  }
  if (start == std::string_view::npos) return std::nullopt;
  std::size_t end = start;
  while (end < picture.size() && SameLetter(picture[end], letter)) ++end;
  return Field{start, end - start};
}

// The number is right-aligned; digits that do not fit are dropped on the left.
void FillNumber(std::string& out, std::string_view picture, char letter, int value) {
  std::optional<Field> f = FindField(picture, letter, false);
  if (!f) return;
  std::string digits = std::to_string(value < 0 ? 0 : value);
  std::size_t used = 0;
  for (std::size_t i = f->start + f->length; i-- > f->start;) {
    char c = used < digits.size() ? digits[digits.size() - 1 - used] : ' ';
    ++used;
    if (c == ' ' && IsLower(picture[i])) c = '0';
    out[i] = c;
  }
}

// A name is cut or blank-padded to the field, left-aligned.
void FillName(std::string& out, std::string_view picture, char letter, const char* name) {
  std::optional<Field> f = FindField(picture, letter, false);
  if (!f) return;
  std::string_view text = name != nullptr ? name : "";
  for (std::size_t k = 0; k < f->length; ++k) {
    std::size_t i = f->start + k;
    char c = k < text.size() ? text[k] : ' ';
    out[i] = IsLower(picture[i]) ? c : Upper(c);
  }
}

void BlankLetters(std::string& out, std::string_view letters) {
  for (char& c : out) {
    for (char letter : letters) {
      if (SameLetter(c, letter)) {
        c = ' ';
        break;
      }
    }
  }
}

void Replace(std::string& out, char from, char to) {
  for (char& c : out) {
    if (c == from) c = to;
  }
}

// A field's value in text laid out like the picture: blanks are dropped and
// the rest must be a decimal number. nullopt: the field takes its default.
std::optional<int> ReadField(std::string_view picture, std::string_view text, char letter) {
  if (text.size() != picture.size()) return std::nullopt;
  std::optional<Field> f = FindField(picture, letter, true);
  if (!f) return std::nullopt;
  int value = 0;
  bool any = false;
  for (std::size_t i = f->start; i < f->start + f->length; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return -1;
    any = true;
    if (value < 100000) value = value * 10 + (c - '0');  // large enough to be invalid
  }
  return any ? value : -1;
}

struct ParseDefaults {
  bool set = false;
  int year = 0, month = 0;
};

ParseDefaults& StoredDefaults() {
  static ParseDefaults defaults;
  return defaults;
}

// Until a run stores them, the defaults follow the clock.
ParseDefaults Defaults() {
  if (StoredDefaults().set) return StoredDefaults();
  LocalDateTime now = ReadClock();
  return {true, now.year, now.month};
}

}  // namespace

void ReadClockIntoParseDefaults() {
  LocalDateTime now = ReadClock();
  SetParseDefaults(now.year, now.month);
}

void SetParseDefaults(int year, int month) { StoredDefaults() = {true, year, month}; }

std::string FormatDate(std::string_view picture, DateSerial date) {
  picture = CutPicture(picture);
  std::string out(picture);
  if (!DateIsValid(date)) {
    BlankLetters(out, "mndyw");
  } else {
    Dmy d = DmyFromDate(date);
    FillNumber(out, picture, 'm', d.month);
    FillNumber(out, picture, 'd', d.day);
    FillNumber(out, picture, 'y', d.year);
    FillName(out, picture, 'n', MonthNames[d.month]);
    FillName(out, picture, 'w', DayNames[WeekdayOf(date)]);
  }
  Replace(out, '/', DateSeparator);
  return out;
}

std::string FormatTime(std::string_view picture, TimeOfDay time) {
  picture = CutPicture(picture);
  std::string out(picture);
  bool valid = time >= 0 && time < 86400;
  Hms t = valid ? HmsFromTime(time) : Hms{};
  std::size_t ePos = std::string::npos;
  std::size_t tPos = picture.find('t');
  if (tPos != std::string::npos) {
    char letter = AmPmLetters[t.hour < 12 ? 0 : 1];
    out[tPos] = AmPmUpperCase ? Upper(letter) : letter;
    ePos = picture.find('e');
    if (t.hour == 0) {
      t.hour = 12;
    } else if (t.hour > 12) {
      t.hour -= 12;
    }
  }
  if (!valid) {
    BlankLetters(out, "hms");
  } else {
    FillNumber(out, picture, 'h', t.hour);
    FillNumber(out, picture, 'm', t.minute);
    FillNumber(out, picture, 's', t.second);
  }
  Replace(out, ':', TimeSeparator);
  if (ePos != std::string::npos) out[ePos] = AmPmUpperCase ? 'M' : 'm';
  return out;
}

// The n field is read as a number too; the program's reading pictures have
// none.
DateSerial ParseDateText(std::string_view picture, std::string_view text) {
  picture = CutPicture(picture);
  const ParseDefaults defaults = Defaults();
  int month = ReadField(picture, text, 'n').value_or(0);
  if (month == 0) month = ReadField(picture, text, 'm').value_or(defaults.month);
  int day = ReadField(picture, text, 'd').value_or(1);
  int year = ExpandYear(ReadField(picture, text, 'y').value_or(defaults.year));
  if (!DmyIsValid(day, month, year)) return NoDate;
  return DateFromDmy(day, month, year);
}

// A minute or second of 60 is accepted and carries into the next unit.
TimeOfDay ParseTimeText(std::string_view picture, std::string_view text) {
  picture = CutPicture(picture);
  int hour = ReadField(picture, text, 'h').value_or(0);
  int minute = ReadField(picture, text, 'm').value_or(0);
  int second = ReadField(picture, text, 's').value_or(0);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 60 || second < 0 || second > 60) {
    return NoTime;
  }
  return TimeFromHms(hour, minute, second);
}

}  // namespace agendo
