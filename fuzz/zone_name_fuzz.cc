// --tz names: the input is the name. Whatever it is, a name that is taken
// stays inside the zone folder by its spelling, and looking for its file in
// a small zone folder (a zone file, a link to it, a link out of the folder,
// a FIFO, a device, a folder) never blocks and finds only the zone files.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "export/zone_name.h"
#include "fuzz/fuzz_input.h"
#include "testing/temp_dir.h"

namespace agendo::fuzz {
namespace {

const std::string kZone = std::string("TZif2") + std::string(40, '\0');

// The folder, made once for the process.
const std::string& ZoneFolder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    testing::TempDir& dir = testing::ProcessTempDir();
    const std::string zones = dir.File("zoneinfo");
    fs::create_directories(zones + "/Etc");
    dir.Write("zoneinfo/Etc/UTC", kZone);
    dir.Write("zoneinfo/tzdata", "# not a zone file\n");
    dir.Write("outside", kZone);
    std::error_code ignored;
    fs::create_symlink("Etc/UTC", zones + "/UTC", ignored);
    fs::create_symlink("../outside", zones + "/Out", ignored);
    fs::create_symlink("/dev/zero", zones + "/Zero", ignored);
    ::mkfifo((zones + "/Fifo").c_str(), 0600);
    return zones;
  }();
  return folder;
}

bool NameByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '+' || c == '-';
}

// The rule again, part by part from the end.
bool Taken(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t end = name.size();
  while (true) {
    const std::size_t slash = name.rfind('/', end - 1);
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::string part = name.substr(begin, end - begin);
    if (part.empty() || part.size() > 255 || part == "." || part == "..") return false;
    for (char c : part)
      if (!NameByte(c) || static_cast<unsigned char>(c) >= 0x80) return false;
    if (slash == std::string::npos) return true;
    end = slash;
  }
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  const std::string name(reinterpret_cast<const char*>(data), size);
  const bool taken = exporting::IsZoneName(name);
  FUZZ_CHECK(taken == fuzz::Taken(name), name);
  const bool zone = exporting::IsZoneFile(fuzz::ZoneFolder(), name);
  FUZZ_CHECK(!zone || taken, name);
  FUZZ_CHECK(zone == (name == "UTC" || name == "Etc/UTC"), name);
  return 0;
}
