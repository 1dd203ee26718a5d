// Reading the appointment table row by row through the engine, and handing
// each row to the collector for its kind.
//
// Fields read (by number): 1 kind, 2 date, 7 mark / priority, 10 holiday,
// 11 confirmed, 12 description, 13 note name for every row; 3 start time and
// 4 duration for kinds 0 and 1; 6 last date and 8 repeat type / not listed
// for kinds 1 and 2. The table's key is kind, then date.
#pragma once

#include "collect/appointment_table.h"
#include "collect/engine.h"
#include "collect/gathering.h"

namespace agendo {

// Where the reading stands in the open table; the table reader's own.
struct TableCursor {
  // The open table (set by the driver once the engine has opened it).
  Engine* engine = nullptr;
  TableHandle table = 0;
  RecordHandle record = 0;

  RowFields row;
  bool EndOfTable = false;
  bool readStarted = false;  // the first ReadNextRow has positioned the table
  bool rowRead = false;      // the last ReadNextRow made a row current

  // One-time appointments dated after LastUsefulDate (a day count; 0 when
  // no row may be passed over, set when the table is positioned) change
  // nothing in the run: the first of them sends the reading on to the
  // repeating rows. Tests switch this off to compare with the whole walk.
  bool PassOverLateAppointments = true;
  EngineDate LastUsefulDate = 0;
  std::int32_t RowsRead = 0;  // rows ReadNextRow made current
  // Reading from the first row for reminders, the one-time appointments
  // dated before the span whose text lacks the reminder character give
  // nothing: ReadNextRow passes over them without decoding them. Unmarked
  // is set when the table is positioned (its text empty: nothing is passed
  // over). Tests switch this off to compare with decoding every row.
  bool PassOverUnmarked = true;
  EngineRowsToPass Unmarked;
};

// c.engine, c.table and c.record name the open table.
//
// Makes the next row current in c.row and moves on; sets EndOfTable when no
// row follows (the row just read is still to be handled). The first call
// writes the progress line and positions the table: at its first row when a
// reminder character is set, else at the first one-time appointment on or
// after BeginDate. When there is no such row nothing is read, EndOfTable is
// set and c.rowRead is false. A one-time appointment dated after
// c.LastUsefulDate moves on to the first repeating row rather than the next
// row: it and every one-time appointment after it can give no entry, no
// reminder and no look-ahead item. Reading from the first row, one-time
// appointments dated before BeginDate whose description lacks the reminder
// character are passed over undecoded (c.Unmarked): they give nothing. The
// progress line goes through g.messages.
Status ReadNextRow(TableCursor& c, Gathering& g);

// What the driver does with the row just read: kind 0 CollectAppointment,
// 1 ExpandRepeat, 2 CollectToDo with IncludeTasks, else reading ends there;
// other kinds are passed over.
void CollectRow(TableCursor& c, Gathering& g);

// Whether every row of the table, from its first, follows the one before
// in the order of kind, then date, as they read: each pair of values then
// comes in one run of rows, as in a keyed table read in key order. The
// table's pages are let go as it goes (EngineLetGoOfPages); the reading
// proper positions it again. False at any failure, which the reading
// proper meets again.
bool RowsInKeyOrder(TableCursor& c);

// How many rows a walk of the whole table reads between two lettings go of
// its pages.
inline constexpr std::int32_t RowsBetweenLettingGo = 1024;

// The whole collection: ReadNextRow and CollectRow until EndOfTable.
Status CollectTable(TableCursor& c, Gathering& g);

}  // namespace agendo
