// The result of every operation that can fail: a code saying what kind of
// failure it is and a message that says where (the file, block, record or
// field; the printer) and why, and where the failing part numbers its own
// failures more finely, that number as a detail. A success carries no
// message. Library code
// hands these back; only a program's driver decides how a run ends.
//
// A few other outcome types remain, because what they carry is not a
// failure, or more than one:
//   - RunEnd (common/run_end.h): how a run ends when a step cannot go on,
//     as an exit status. Its messages are written already; a search that
//     found nothing or a form that was cancelled ends a run without an error.
//   - output::ChannelOpening: the opening of the report's channel, where Esc
//     at the printer prompt is the user's choice to quit, not an error; its
//     `error` is a Status.
//   - output::ChannelEnd: an error and a warning side by side (a printer
//     that did not take the report lets the run end as usual).
//   - installer::CommandOutcome: a settings command's exit status and the
//     texts for standard output and error.
//   - EngineResult (collect/engine.h): the engine's own numbered results, an
//     interface of the design; CheckEngineResult turns one into a Status and
//     keeps the reader's kind of failure.
#pragma once

#include <cerrno>
#include <string>
#include <utility>

namespace agendo {

enum class ErrorCode {
  Ok,
  NotFound,     // no such file
  Unreadable,   // a directory, no permission, a read error
  NotATable,    // not a Paradox table file, or an index file given as a table
  Encrypted,    // a password-protected table
  Damaged,      // sizes, counts, offsets or the block chain do not hold together
  Unsupported,  // a sound table the reader cannot serve this way
  BadArgument,  // the caller asked for something that is not there, or gave a bad value
  Unwritable,   // cannot be created or written: no permission, a full disk, a write error
  Changed,      // another program changed the file since it was read
  NotReady,     // a printer that cannot take the report now
  NoMemory,
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(ErrorCode code, std::string message, int detail = 0)
      : code_(code), message_(std::move(message)), detail_(detail) {}

  bool ok() const { return code_ == ErrorCode::Ok; }
  ErrorCode code() const { return code_; }
  const std::string& message() const { return message_; }
  // The failing part's own number for the failure; 0 when it gives none.
  int detail() const { return detail_; }

 private:
  ErrorCode code_ = ErrorCode::Ok;
  std::string message_;
  int detail_ = 0;
};

// The code for a failed system call: a missing file or folder is NotFound,
// a lack of memory NoMemory, anything else `otherwise`.
inline ErrorCode ClassifySystemError(int error, ErrorCode otherwise) {
  if (error == ENOENT || error == ENOTDIR) return ErrorCode::NotFound;
  if (error == ENOMEM) return ErrorCode::NoMemory;
  return otherwise;
}

}  // namespace agendo
