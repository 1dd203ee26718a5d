#include "output/note_lines.h"

#include <algorithm>

namespace agendo::output {
namespace {

// The note's own bytes: after the two-byte size, up to that size; a task
// note without its closing 0.
std::string_view NoteText(const NoteBuffer& note, NoteKind kind) {
  std::string_view text = NoteBytes(note);
  if (kind == NoteKind::Task && !text.empty() && text.back() == '\0') text.remove_suffix(1);
  return text;
}

}  // namespace

NoteLines SplitNote(const NoteBuffer& note, int noteLimit, NoteKind kind) {
  NoteLines result;
  result.note = &note;
  std::string_view text = NoteText(note, kind);
  int count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (count == MaxNoteLines) {
      result.NoteCut = true;  // lines past the table are not shown
      break;
    }
    std::size_t cr = text.find('\r', pos);
    std::size_t end = cr == std::string_view::npos ? text.size() : cr;
    result.lines[count++] = {static_cast<std::uint16_t>(pos),
                             static_cast<std::uint16_t>(end - pos)};
    if (cr == std::string_view::npos) break;
    pos = cr + 1;
    if (pos < text.size() && text[pos] == '\n') ++pos;  // the host's CR LF
  }
  result.NoteLineCount = count;
  if (noteLimit >= 0 && count > noteLimit) {
    result.NoteLineCount = noteLimit;
    result.NoteCut = true;
  }
  return result;
}

std::string_view NoteLineText(const NoteLines& lines, int i) {
  const NoteSpan& span = lines.lines[i];
  std::string_view text(reinterpret_cast<const char*>(lines.note->data()) + 2 + span.start,
                        span.length);
  return text.substr(0, NoteLineWidth);
}

}  // namespace agendo::output
