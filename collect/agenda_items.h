// What gathering produces, and all that the report's output takes from it.
#pragma once

#include <cstdint>
#include <vector>

#include "collect/entries.h"

namespace agendo {

struct AgendaItems {
  // Sorted, then the end marker, then the reminder and look-ahead entries.
  EntryArray entries;
  std::int16_t firstAppendedIndex = 1;  // the entry after the end marker
  NoteStore notes;                      // the note buffers the entries point to
  MarkedList reminders;
  MarkedList lookAheads;
  std::vector<ListedTask> tasks;  // those found, also where the array had no slot
  // A note could not be read: notes are off for the rest of the run.
  bool notesOff = false;
};

}  // namespace agendo
