/*
 * Turns a note name into a path, finds the file and reads it into a size-prefixed buffer. LoadNote
 * and ReadNoteText take the same route through NotePath, FindFile, FileExists and ReadNoteFile.
 * LoadNote keeps the buffer in the shared items and on failure sets notesOff, which later calls
 * see; ReadNoteText returns a copy and leaves that state alone.
 */
#include "collect/notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

namespace agendo {
namespace {

constexpr std::size_t NoteFileBytesKept = 4092;  // of a file above 4094 bytes

bool SafeNoteName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 is needed: built from a plain C string, the view would stop before the
  // zero byte and names holding one would pass.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void NotesMissing(Gathering& c) {
  c.messages.Warning("  *** Warning: Note File(s) are missing! Note Processing Discontinued");
  c.messages.AwaitKey();
  c.items.notesOff = true;
}

void NotesOutOfMemory(Gathering& c) {
  c.messages.Warning("  *** Warning: Insufficient Memory to Process Notes");
  c.items.notesOff = true;
}

// Reads exactly `size` bytes into `out`; false on any shortfall.
bool ReadFully(int fd, std::uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // One read may deliver less than asked, so the loop goes on from `done`. A return of 0 means
    // the file ended early, for instance because it shrank after fstat.
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

enum class NoteRead { Ok, Missing, NoMemory };

// The note file at `path` into a NoteBuffer.
NoteRead ReadNoteFile(const std::string& path, NoteBuffer& note) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the S_ISREG test below
  // then turns it away.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return NoteRead::Missing;
  NoteRead result = NoteRead::Missing;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    auto length = static_cast<std::uint64_t>(st.st_size);
    // 4094 bytes + 2 = 4096 still fits and is kept whole; 4095 + 2 = 4097 does not, so 4092 bytes
    // are kept and the size word says 4094.
    std::size_t keep =
        length + 2 > NoteBufferLimit ? NoteFileBytesKept : static_cast<std::size_t>(length);
    // The exception is caught here so that control still reaches the close below and the
    // descriptor is not leaked.
    try {
      note.assign(keep + 2, 0);
      result = NoteRead::Ok;
    } catch (const std::bad_alloc&) {
      result = NoteRead::NoMemory;
    }
    if (result == NoteRead::Ok) {
      // Low byte first: a 10-byte note has size 12, stored as 0x0C 0x00; a size of 4096 is stored
      // as 0x00 0x10.
      note[0] = static_cast<std::uint8_t>((keep + 2) & 0xFF);
      note[1] = static_cast<std::uint8_t>((keep + 2) >> 8);
      if (!ReadFully(fd, note.data() + 2, keep)) result = NoteRead::Missing;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

std::string NotePath(const Gathering& c, std::string_view name) {
  if (!SafeNoteName(name)) return {};
  std::string file = std::string(name) + ".TPN";
  return c.setup.calendarFolder.empty() ? file : JoinPath(c.setup.calendarFolder, file);
}

const NoteBuffer* LoadNote(Gathering& c, std::string_view name) {
  if (!c.NotesOn()) return nullptr;
  const std::string path = NotePath(c, name);
  std::string found, real;
  // The empty path is tested first, so a refused name is never searched for on disk.
  if (path.empty() || !FindFile(path, found, c.setup.places) || !FileExists(found, &real)) {
    NotesMissing(c);
    return nullptr;
  }
  NoteBuffer note;
  switch (ReadNoteFile(real, note)) {
    case NoteRead::Ok: return c.items.notes.Keep(std::move(note));
    case NoteRead::Missing: NotesMissing(c); return nullptr;
    case NoteRead::NoMemory: NotesOutOfMemory(c); return nullptr;
  }
  return nullptr;
}

// An empty result may mean an empty note or a failed read; the caller cannot tell them apart.
std::string ReadNoteText(const Gathering& c, std::string_view name) {
  const std::string path = NotePath(c, name);
  std::string found, real;
  if (path.empty() || !FindFile(path, found, c.setup.places) || !FileExists(found, &real))
    return {};
  NoteBuffer note;
  if (ReadNoteFile(real, note) != NoteRead::Ok) return {};
  return std::string(NoteBytes(note));
}

NoteBuffer MakeNoteBuffer(std::string_view bytes) {
  const std::size_t size = bytes.size() + 2;
  NoteBuffer note(size);
  note[0] = static_cast<std::uint8_t>(size & 0xFF);
  note[1] = static_cast<std::uint8_t>((size >> 8) & 0xFF);
  for (std::size_t i = 0; i < bytes.size(); ++i) note[i + 2] = static_cast<std::uint8_t>(bytes[i]);
  return note;
}

}  // namespace agendo
