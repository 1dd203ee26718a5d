#include "installer/exe_block.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "installer/installer.h"

namespace agendo::installer {
namespace {

constexpr std::string_view LoadingErrorText =
    "- Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly.";
constexpr std::string_view StoringErrorText =
    "- Storing AGENDO for defaults. I/O Error or Disk Write Protected.";

std::string Reason(std::uint16_t code) {
  switch (code) {
    case ShortReadError:
      return "the file ends inside the settings block";
    case ShortWriteError:
      return "the write was cut short (the bytes before it were put back)";
    case FileChangedError:
      return "changed by another program since it was loaded; nothing was stored";
    case NoMemoryError:
      return "out of memory";
    default:
      return std::strerror(code);
  }
}

// The message, the file with the reason, and the hint for a file of
// another user.
std::string FailureLines(std::string_view message, const BlockFile& file) {
  std::string lines = "Error! " + std::string(message) + "\n";
  lines += "agenset: " + file.path + ": " + Reason(file.errorCode) + "\n";
  struct stat st {};
  if (!file.path.empty() && stat(file.path.c_str(), &st) == 0 && st.st_uid != geteuid()) {
    lines +=
        "agenset: the file belongs to another user. For defaults of your own, copy agendo\n"
        "into a folder of your own and run agenset there (see the README):\n"
        "  mkdir -p ~/bin && cp '" + file.path + "' ~/bin/ && cd ~/bin && agenset\n";
  }
  return lines;
}

}  // namespace

ExeBlock::~ExeBlock() {
  if (file.fd >= 0) close(file.fd);
}

Load LoadExeBlock(const std::string& path, const ConfigBlock& own, const SearchPlaces& places,
                  ExeBlock& exe, const std::function<void(std::string_view)>& progress,
                  bool forWriting) {
  auto tell = [&](std::string_view step) {
    if (progress) progress(step);
  };
  std::uint8_t pattern[IdPatternSize];
  std::memcpy(pattern, &own, IdPatternSize);
  tell("Opening " + std::string(ExeFileName) + "...Finding ID string");
  std::string found = path;
  if (found.empty() && !FindFile(ExeFileName, found, places)) return Load::NotFound;
  // Messages name the file in full, so the way out they show works anywhere.
  std::error_code ignored;
  const auto full = std::filesystem::absolute(found, ignored);
  if (!full.empty()) found = full.lexically_normal().string();
  if (!OpenBlockFile(exe.file, found, forWriting)) return Load::Failed;
  if (!FindBytes(exe.file, pattern, IdPatternSize, exe.position))
    return FileErrorCode(exe.file) != 0 ? Load::Failed : Load::Mismatch;
  tell("Loading defaults...");
  if (!ReadBlockAt(exe.file, exe.position, &exe.loaded, ConfigBlockSize)) return Load::Failed;
  return Load::Loaded;
}

bool StoreExeBlock(ExeBlock& exe, const ConfigBlock& block) {
  const bool written =
      WriteBlockAt(exe.file, exe.position, &block, ConfigBlockSize,
                   reinterpret_cast<const std::uint8_t*>(&exe.loaded), ConfigBlockSize);
  const std::uint16_t writeError = exe.file.errorCode;
  const bool closed = CloseBlockFile(exe.file);
  if (!written) exe.file.errorCode = writeError;  // the first failure is the one to tell
  return written && closed;
}

std::string LoadFailureLines(Load result, const ConfigBlock& own, const ExeBlock& exe) {
  switch (result) {
    case Load::NotFound:
      return "Error! " + std::string(ExeFileName) +
             " not found in current directory or in current PATH\n";
    case Load::Mismatch:
      return "Error! Version Mismatch with " +
             std::string(reinterpret_cast<const char*>(&own) + 1, IdPatternSize - 1) + "\n" +
             "agenset: " + exe.file.path + " holds no settings block of this version\n";
    case Load::Loaded:
    case Load::Failed:
      break;
  }
  return FailureLines(LoadingErrorText, exe.file);
}

std::string StoreFailureLines(const ExeBlock& exe) {
  return FailureLines(StoringErrorText, exe.file);
}

}  // namespace agendo::installer
