// For tests: the appointment table's 13 fields, keyed on kind, date and start
// time, two records a block, for tables built byte by byte.
#pragma once

#include <cstdint>

#include "testing/paradox_tables.h"

namespace agendo::testing {

inline paradox::testing::TableLayout AppointmentTableLayout(std::uint8_t sortOrder = 0x00) {
  using paradox::FieldType;
  paradox::testing::TableLayout layout;
  layout.version = 0x09;
  layout.sortOrder = sortOrder;
  layout.keyFields = 3;
  layout.recordsPerBlock = 2;
  layout.fields = {{FieldType::Short, 0, "Kind"},      {FieldType::Date, 0, "Date"},
                 {FieldType::Alpha, 5, "Start"},     {FieldType::Short, 0, "Duration"},
                 {FieldType::Short, 0, "Unused5"},   {FieldType::Date, 0, "LastDate"},
                 {FieldType::Short, 0, "Mark"},      {FieldType::Short, 0, "Repeat"},
                 {FieldType::Short, 0, "Unused9"},   {FieldType::Short, 0, "Holiday"},
                 {FieldType::Short, 0, "Confirmed"}, {FieldType::Alpha, 60, "Description"},
                 {FieldType::Alpha, 8, "Note"}};
  return layout;
}

}  // namespace agendo::testing
