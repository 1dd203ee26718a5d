// Results of the Paradox reader: a code saying what kind of failure it is
// and a message that says where (file, block, record, field).
#pragma once

#include <string>
#include <utility>

namespace agendo::paradox {

enum class ErrorCode {
  Ok,
  NotFound,     // no such file
  Unreadable,   // a directory, no permission, a read error
  NotATable,    // not a Paradox table file, or an index file given as a table
  Encrypted,    // a password-protected table
  Damaged,      // sizes, counts, offsets or the block chain do not hold together
  Unsupported,  // a sound table the reader cannot serve this way
  BadArgument,  // the caller asked for something the table does not have
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}

  bool ok() const { return code_ == ErrorCode::Ok; }
  ErrorCode code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  ErrorCode code_ = ErrorCode::Ok;
  std::string message_;
};

}  // namespace agendo::paradox
