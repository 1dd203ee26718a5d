// The appointment table's layout (collect/appointment_table.h) for tables
// built byte by byte, two records a block.
#pragma once

#include <cstdint>

#include "collect/appointment_table.h"
#include "testing/paradox_tables.h"

namespace agendo::testing {

inline paradox::testing::TableLayout AppointmentTableLayout(std::uint8_t sortOrder = 0x00) {
  using paradox::FieldType;
  paradox::testing::TableLayout layout;
  layout.version = 0x09;
  layout.sortOrder = sortOrder;
  layout.keyFields = kAppointmentKeyFields;
  layout.recordsPerBlock = 2;
  for (const AppointmentField& f : kAppointmentFields) {
    layout.fields.push_back({f.type, f.type == FieldType::Alpha ? f.size : 0, f.name});
  }
  return layout;
}

}  // namespace agendo::testing
