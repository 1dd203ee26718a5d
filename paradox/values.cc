/*
 * Encodes values into the byte forms that sort as numbers, decodes a record's field by its type,
 * and converts between dates and day counts. The encoders share one big-endian writer. Both date
 * directions count in 400-year eras of years starting in March and share DayOneOffset, so they
 * must change together.
 */
#include "paradox/values.h"

namespace agendo::paradox {

namespace {

void WriteBe(std::uint64_t raw, int bytes, std::uint8_t* p) {
  // Fills from the last byte backwards, taking the lowest byte of raw each time.
  for (int i = bytes - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(raw & 0xFF);
    raw >>= 8;
  }
}

// Days before 1 March of year `y` counted from a proleptic era start; the
// standard civil-from-days arithmetic, shifted so that day 1 is 0001-01-01.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before, which puts the leap day at the end of the
  // counted year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March; 153 days per five months gives each month's start. For 1996-05-04:
  // doy 64, doe 144700, era 4, total 729088, and less the offset 305 it is 728783.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe);
}
constexpr std::int64_t DayOneOffset = DaysFromCivil(1, 1, 1) - 1;
static_assert(DaysFromCivil(1996, 5, 4) - DayOneOffset == 728783);
static_assert(DaysFromCivil(1900, 1, 1) - DayOneOffset == 693596);
static_assert(DaysFromCivil(9999, 12, 31) - DayOneOffset == MaxDayCount);

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

void EncodeShort(std::int16_t value, std::uint8_t* p) {
  WriteBe(static_cast<std::uint16_t>(value) ^ 0x8000u, 2, p);
}
void EncodeLong(std::int32_t value, std::uint8_t* p) {
  WriteBe(static_cast<std::uint32_t>(value) ^ 0x80000000u, 4, p);
}
void EncodeDouble(double value, std::uint8_t* p) {
  std::uint64_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  // 1.0 goes from 3FF0... to BFF0..., -1.0 from BFF0... to 400F FF..., so negatives sort below.
  raw = (raw & 0x8000000000000000u) ? ~raw : raw | 0x8000000000000000u;
  WriteBe(raw, 8, p);
}
void EncodeLogical(bool value, std::uint8_t* p) { p[0] = value ? 0x81 : 0x80; }
void EncodeAlpha(std::string_view text, std::uint8_t* p, std::size_t size) {
  // Longer text is cut; text that fills the field gets no NUL.
  const std::size_t n = text.size() < size ? text.size() : size;
  std::memcpy(p, text.data(), n);
  std::memset(p + n, 0, size - n);
}

Value DecodeField(const Field& field, const std::uint8_t* record) {
  const std::uint8_t* p = record + field.offset;
  Value v;
  v.type = field.type;
  // A view into the record, valid only while its bytes are.
  v.raw = {p, field.size};
  switch (field.type) {
    case FieldType::Alpha:
      v.text = DecodeAlpha(p, field.size);
      v.blank = v.text.empty();
      break;
    case FieldType::Short:
      if (auto s = DecodeShort(p)) v.blank = false, v.integer = *s;
      break;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Time:
      if (auto l = DecodeLong(p)) v.blank = false, v.integer = *l;
      break;
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp:
      if (auto d = DecodeDouble(p)) v.blank = false, v.real = *d;
      break;
    case FieldType::Logical:
      if (auto b = DecodeLogical(p)) v.blank = false, v.integer = *b ? 1 : 0;
      break;
    // Types without a decoder give only raw bytes, blank when all are zero.
    default: v.blank = AllZero(p, field.size); break;
  }
  return v;
}

bool CivilDateIsValid(int year, int month, int day) {
  // The month is checked before DaysInMonth uses it as an array index.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

std::int32_t DayCountFromCivil(int year, int month, int day) {
  return static_cast<std::int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - DayOneOffset);
}

CivilDate CivilFromDayCount(std::int32_t days) {
  const std::int64_t z = static_cast<std::int64_t>(days) + DayOneOffset;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365, so a leap year's last day stays in its year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the next calendar year. Day 1: z 306, yoe 0, mp 10, so 1
  // January of year 1.
  date.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (date.month <= 2));
  return date;
}

}  // namespace agendo::paradox
