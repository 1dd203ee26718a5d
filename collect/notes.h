// Note files: the text file the organiser keeps beside the table for a row
// that names a note, "<note name>.TPN" in the table's folder.
//
// A note is held as a NoteBuffer: a 16-bit little-endian size N (the whole
// block, these two bytes included, N <= 4096), then the note's bytes as the
// file holds them. A file longer than 4094 bytes gives N = 4094 and only its
// first 4092 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "collect/gathering.h"

namespace agendo {

inline constexpr std::size_t NoteBufferLimit = 4096;

// The path of a note: CalendarDir, a '/' unless CalendarDir is empty or ends
// in one, the name and ".TPN". Empty for a name that could leave the table's
// folder (one holding '/', '\' or a zero byte, or "." or ".."). The path is
// not cut to a DOS length: a cut path would name some other file.
std::string NotePath(const Gathering& c, std::string_view name);

// The note of that name, kept in c.items.notes, or nullptr. A note file that is
// missing, is not a regular file or cannot be read in full warns once
// ("Note File(s) are missing!", then a key wait) and switches notes off for
// the rest of the run; so does a buffer that cannot be allocated (without a
// key wait). With notes off it gives nullptr at once.
const NoteBuffer* LoadNote(Gathering& c, std::string_view name);

// The bytes of the note of that name, whether notes are on or not; empty
// without a word when it cannot be read. For the exports, which carry every
// note they can read; nothing is kept.
std::string ReadNoteText(const Gathering& c, std::string_view name);

// A NoteBuffer of the given bytes: size word, then the bytes.
NoteBuffer MakeNoteBuffer(std::string_view bytes);

}  // namespace agendo
