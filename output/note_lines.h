// A note cut into report lines, in place: the table records where each line
// starts in the note's bytes and how long it is; a line's text is copied out
// only when it is written.
//
// A NoteBuffer is a two-byte little-endian block size (the size word
// included) followed by the note's bytes; a size beyond the buffer is read
// as the buffer's end.
//
// Each carriage return ends a line; a line feed right after it (the host's
// CR LF) belongs to no line, and after a lone CR the next line starts with
// the byte that follows. Text after the last line end is a last line, so a
// note ending in CR LF has no empty last line.
// A byte 0 is a character like any other, except the one at the end of a
// task note, which took the place of the note's closing 26 and ends its
// text. At most MaxNoteLines lines are kept; a longer note is cut there,
// like one cut by the note limit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "collect/entries.h"

namespace agendo::output {

inline constexpr int MaxNoteLines = 50;
inline constexpr int NoteLineWidth = 70;

struct NoteSpan {
  std::uint16_t start = 0;
  std::uint16_t length = 0;
};

struct NoteLines {
  const NoteBuffer* note = nullptr;
  std::array<NoteSpan, MaxNoteLines> lines{};
  int NoteLineCount = 0;   // lines to show, after the note limit
  bool NoteCut = false;    // the note had more lines than are shown
  int NoteLinesShown = 0;  // lines that fitted on the page
};

// A .TPN file's note, or a task's note from the task file.
enum class NoteKind { File, Task };

// The note's lines, limited to noteLimit; a negative limit shows them all.
NoteLines SplitNote(const NoteBuffer& note, int noteLimit, NoteKind kind = NoteKind::File);

// Line i (from 0) cut to NoteLineWidth characters.
std::string_view NoteLineText(const NoteLines& lines, int i);

}  // namespace agendo::output
