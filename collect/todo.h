// ToDo rows: row kind 2 of the table.
#pragma once

#include "collect/gathering.h"

namespace agendo {

// Kind 2 from the row: notes its marked items; unless field 8 says it is not
// listed or it is dated after EndDate (earlier ones are listed), a ToDo
// entry at hour 0 (tasks before appointments) or 25, with its priority and
// seconds 1, 3 or 5 for priority 0, 1 or 2 (High, Medium, Low), else 7.
void CollectToDo(Gathering& c, const RowFields& row);

}  // namespace agendo
