// The organiser's appointment table APP.DB: its 13 fields in order, with the
// numbers the table reader addresses them by, and its key (kind, then date).
// mkappdb, the fuzz targets and the tests build their tables from this list.
//
//    1 Kind      S    0 one-time, 1 repeat, 2 ToDo (first key field)
//    2 Date      D    date; a repeat's first date (second key field)
//    3 Start     A5   "HH:mm" as stored (" 9:30"), "   -1" for none
//    4 Duration  S    minutes
//    5 Spare5    A1   not used
//    6 LastDate  D    a repeat's last date
//    7 Mark      S    mark A; a ToDo's priority 0/1/2
//    8 Type      S    a repeat's type 1..6; a ToDo's "not listed"
//    9 Spare9    S    not used
//   10 Holiday   S    non-zero: holiday
//   11 Confirmed S    zero: unconfirmed
//   12 Text      A60  description
//   13 Note      A8   note name
#pragma once

#include <array>

#include "paradox/field.h"

namespace agendo {

enum TableField : int {
  FieldKind = 1,
  FieldDate = 2,
  FieldStartTime = 3,
  FieldDuration = 4,
  FieldSpare5 = 5,
  FieldLastDate = 6,
  FieldMark = 7,
  FieldRepeatType = 8,
  FieldSpare9 = 9,
  FieldHoliday = 10,
  FieldConfirmed = 11,
  FieldDescription = 12,
  FieldNoteName = 13,
};

struct AppointmentField {
  const char* name;
  paradox::FieldType type;
  int size;    // bytes in a record
  int offset;  // from the record's start
};

inline constexpr int kAppointmentFieldCount = 13;
inline constexpr int kAppointmentKeyFields = 2;
inline constexpr int kAppointmentRecordSize = 96;

// Field `number` is kAppointmentFields[number - 1].
inline constexpr std::array<AppointmentField, kAppointmentFieldCount> kAppointmentFields = {{
    {"Kind", paradox::FieldType::Short, 2, 0},
    {"Date", paradox::FieldType::Date, 4, 2},
    {"Start", paradox::FieldType::Alpha, 5, 6},
    {"Duration", paradox::FieldType::Short, 2, 11},
    {"Spare5", paradox::FieldType::Alpha, 1, 13},
    {"LastDate", paradox::FieldType::Date, 4, 14},
    {"Mark", paradox::FieldType::Short, 2, 18},
    {"Type", paradox::FieldType::Short, 2, 20},
    {"Spare9", paradox::FieldType::Short, 2, 22},
    {"Holiday", paradox::FieldType::Short, 2, 24},
    {"Confirmed", paradox::FieldType::Short, 2, 26},
    {"Text", paradox::FieldType::Alpha, 60, 28},
    {"Note", paradox::FieldType::Alpha, 8, 88},
}};

constexpr const AppointmentField& AppointmentFieldOf(TableField number) {
  return kAppointmentFields[static_cast<std::size_t>(number) - 1];
}

constexpr bool AppointmentOffsetsHold() {
  int at = 0;
  for (const AppointmentField& f : kAppointmentFields) {
    if (f.offset != at) return false;
    at += f.size;
  }
  return at == kAppointmentRecordSize;
}
static_assert(AppointmentOffsetsHold(), "each field starts where the one before it ends");

}  // namespace agendo
