// One-time appointments: row kind 0 of the table.
#pragma once

#include "collect/gathering.h"

namespace agendo {

// Kind 0 from the row: notes its reminder and look-ahead items, and inside the
// span BeginDate..EndDate takes an entry (Untimed at 00:00:00 for the start
// text "   -1", else Timed at the start's hour and minute with seconds 56,
// with its end time).
void CollectAppointment(Gathering& c, const RowFields& row);

}  // namespace agendo
