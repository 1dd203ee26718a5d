// ToDo rows: row kind 2 of the table.
#pragma once

#include "collect/gathering.h"

namespace agendo {

// Kind 2 from the row: notes its marked items; unless field 8 says it is not
// listed or it is dated after EndDate (earlier ones are listed), a KindTask
// entry at hour 0 (tasks before appointments) or 25, with seconds 1, 3 or 5
// and the letter H, M or L in the 65th character for priority 0, 1 or 2.
void CollectToDo(Gathering& c, const RowFields& row);

}  // namespace agendo
