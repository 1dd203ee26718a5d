// Note files read by LoadNote and cut into report lines: SplitNote over fuzzed note buffers (any size
// word, any bytes) and note limits, checked against the line rules: each
// carriage return ends a line and a line feed right after it belongs to no
// line, a byte 0 is a character except a task note's last byte 0, text after
// the last line end is a last line, at most MaxNoteLines lines, at most
// NoteLineWidth characters shown of each. Each buffer is split as a file's and a task's note.
//
// The note's bytes are also written as a note file and loaded: the buffer
// holds the file whole up to 4094 bytes, else its first 4092 bytes with
// size word 4094; it is split the same way.
//
// Input: the note limit (i16), whether the size word is honest, the size word
// (u16), then the note's bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "collect/notes.h"
#include "collect/testing/recorded_gathering.h"
#include "fuzz/fuzz_input.h"
#include "output/note_lines.h"
#include "testing/temp_dir.h"

namespace agendo::fuzz {
namespace {

// The lines as the rules give them.
std::vector<std::string> ExpectedLines(const NoteBuffer& note, output::NoteKind kind) {
  if (note.size() < 2) return {};
  std::size_t size = std::min<std::size_t>(note[0] | note[1] << 8, note.size());
  std::string text;
  for (std::size_t i = 2; i < size; ++i) text += static_cast<char>(note[i]);
  if (kind == output::NoteKind::Task && !text.empty() && text.back() == '\0') text.pop_back();
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t cr = text.find('\r', pos);
    if (cr == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, cr - pos));
    pos = text.compare(cr, 2, "\r\n") == 0 ? cr + 2 : cr + 1;
  }
  return lines;
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  fuzz::FuzzInput in(data, size);
  int limit = in.I16();
  bool honest = in.Bool();
  std::uint16_t word = in.U16();
  std::string body = in.Rest();
  NoteBuffer note(body.size() + 2);
  std::copy(body.begin(), body.end(), note.begin() + 2);
  if (honest) word = static_cast<std::uint16_t>(std::min<std::size_t>(note.size(), 65535));
  note[0] = static_cast<std::uint8_t>(word & 0xFF);
  note[1] = static_cast<std::uint8_t>(word >> 8);

  for (output::NoteKind kind : {output::NoteKind::File, output::NoteKind::Task}) {
    output::NoteLines lines = output::SplitNote(note, limit, kind);
    std::vector<std::string> expected = fuzz::ExpectedLines(note, kind);
    std::string where = "limit " + std::to_string(limit) + " size word " + std::to_string(word) +
                        " bytes " + std::to_string(body.size()) +
                        (kind == output::NoteKind::Task ? " task note" : "");
    int kept = std::min<int>(static_cast<int>(expected.size()), output::MaxNoteLines);
    int shown = limit >= 0 ? std::min(kept, limit) : kept;
    FUZZ_CHECK(lines.note == &note, where);
    FUZZ_CHECK(lines.NoteLineCount == shown, where + " gives " +
                                                 std::to_string(lines.NoteLineCount) +
                                                 " lines, expected " + std::to_string(shown));
    FUZZ_CHECK(lines.NoteCut == (static_cast<int>(expected.size()) > shown), where);
    for (int i = 0; i < shown; ++i) {
      std::string_view text = output::NoteLineText(lines, i);
      std::string want = expected[i].substr(0, output::NoteLineWidth);
      FUZZ_CHECK(text == want, where + " line " + std::to_string(i));
      FUZZ_CHECK(2u + lines.lines[i].start + lines.lines[i].length <= note.size(), where);
    }
    // Splitting the same note again, with no limit, keeps every line.
    output::NoteLines all = output::SplitNote(note, -1, kind);
    FUZZ_CHECK(all.NoteLineCount == kept, where);
  }
  const std::string where =
      "limit " + std::to_string(limit) + " bytes " + std::to_string(body.size());

  // The same bytes as a note file.
  testing::ProcessTempDir().Write("NOTE.TPN", body);
  ConfigBlock config = ShippedConfigBlock();
  RunOptions options;
  options.PrintNotes = true;
  testing::RecordedGathering kit(config, options);
  Gathering& c = kit.gathering;
  kit.setup.places = SearchPlaces{};
  kit.setup.calendarFolder = testing::ProcessTempDir().path();
  const NoteBuffer* loaded = LoadNote(c, "note");  // the letter case is matched
  FUZZ_CHECK(loaded != nullptr && c.NotesOn(),
             where + ": note file not loaded\n" + kit.messages.Text());
  const std::size_t keep = body.size() + 2 > NoteBufferLimit ? 4092 : body.size();
  FUZZ_CHECK(loaded->size() == keep + 2,
             where + ": loaded " + std::to_string(loaded->size()) + " bytes");
  FUZZ_CHECK(((*loaded)[0] | (*loaded)[1] << 8) == static_cast<int>(keep + 2),
             where + ": size word");
  FUZZ_CHECK(std::string(loaded->begin() + 2, loaded->end()) == body.substr(0, keep),
             where + ": loaded bytes");
  std::vector<std::string> fileLines = fuzz::ExpectedLines(*loaded, output::NoteKind::File);
  output::NoteLines split = output::SplitNote(*loaded, limit);
  const int fileKept = std::min<int>(static_cast<int>(fileLines.size()), output::MaxNoteLines);
  FUZZ_CHECK(split.NoteLineCount == (limit >= 0 ? std::min(fileKept, limit) : fileKept), where);
  for (int i = 0; i < split.NoteLineCount; ++i) {
    FUZZ_CHECK(output::NoteLineText(split, i) == fileLines[i].substr(0, output::NoteLineWidth),
               where + " file line " + std::to_string(i));
  }
  return 0;
}
