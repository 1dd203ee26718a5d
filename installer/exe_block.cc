#include "installer/exe_block.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "installer/installer.h"
#include "installer/message_text.h"

namespace agendo::installer {
namespace {

// Both texts start with a dash because FailureLines puts "Error! " in front of them.
constexpr std::string_view LoadingErrorText =
    "- Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly.";
constexpr std::string_view StoringErrorText =
    "- Storing AGENDO for defaults. I/O Error or Disk Write Protected.";

// The message, the file with the reason (the failure's own message), and
// the hint for a file of another user.
Status FailureLines(std::string_view message, const BlockFile& file, const Status& failure) {
  std::string lines = "Error! " + std::string(message) + "\n";
  lines += "agenset: " + failure.message() + "\n";
  struct stat st {};
  if (!file.path.empty() && stat(file.path.c_str(), &st) == 0 && st.st_uid != geteuid()) {
    lines +=
        "agenset: the file belongs to another user. For defaults of your own, kept in\n"
        "~/.config/agendo/settings and read by this agendo, run:\n"
        "  agenset --user\n";
  }
  return {failure.code(), std::move(lines)};
}

Status LoadFailure(const BlockFile& file, const Status& failure) {
  return FailureLines(LoadingErrorText, file, failure);
}

}  // namespace

ExeBlock::~ExeBlock() {
  // A negative descriptor means that no file is open.
  if (file.fd >= 0) close(file.fd);
}

Status LoadExeBlock(const std::string& path, const ConfigBlock& own, const SearchPlaces& places,
                    ExeBlock& exe, const std::function<void(std::string_view)>& progress,
                    bool forWriting, bool lockToStore) {
  auto tell = [&](std::string_view step) {
    if (progress) progress(step);
  };
  std::uint8_t pattern[IdPatternSize];
  std::memcpy(pattern, &own, IdPatternSize);
  tell("Opening " + std::string(ExeFileName) + "...Finding ID string");
  std::string found = path;
  if (found.empty() && !FindFile(ExeFileName, found, places)) {
    return {ErrorCode::NotFound, "Error! " + std::string(ExeFileName) +
                                     " not found in current directory or in current PATH\n"};
  }
  // Messages name the file in full, so the way out they show works anywhere.
  std::error_code ignored;
  const auto full = std::filesystem::absolute(found, ignored);
  if (!full.empty()) found = full.lexically_normal().string();
  const FileLock lock = lockToStore ? FileLock::Exclusive : FileLock::Shared;
  if (Status opened = OpenBlockFile(exe.file, found, forWriting, lock); !opened.ok())
    return LoadFailure(exe.file, opened);
  std::optional<std::uint64_t> position;
  if (Status searched = FindBytes(exe.file, pattern, IdPatternSize, position); !searched.ok())
    return LoadFailure(exe.file, searched);
  if (!position) {
    return {ErrorCode::Unsupported,
            "Error! Version Mismatch with " +
                std::string(reinterpret_cast<const char*>(&own) + 1, IdPatternSize - 1) + "\n" +
                "agenset: " + Shown(exe.file.path) + " holds no settings block of this version\n"};
  }
  exe.position = *position;
  tell("Loading defaults...");
  if (Status read = ReadBlockAt(exe.file, exe.position, &exe.loaded, ConfigBlockSize); !read.ok())
    return LoadFailure(exe.file, read);
  if (!lockToStore) {
    if (Status unlocked = LockBlockFile(exe.file, FileLock::None); !unlocked.ok())
      return LoadFailure(exe.file, unlocked);
  }
  return {};
}

Status StoreExeBlock(ExeBlock& exe, const ConfigBlock& block) {
  Status written = LockBlockFile(exe.file, FileLock::Exclusive);
  if (written.ok())
    written = WriteBlockAt(exe.file, exe.position, &block, ConfigBlockSize,
                           reinterpret_cast<const std::uint8_t*>(&exe.loaded), ConfigBlockSize);
  const Status closed = CloseBlockFile(exe.file);
  // The first failure is the one to tell.
  const Status& failure = !written.ok() ? written : closed;
  if (failure.ok()) return {};
  return FailureLines(StoringErrorText, exe.file, failure);
}

}  // namespace agendo::installer
