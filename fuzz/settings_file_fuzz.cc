// Settings files: the input is a file's text, applied over the shipped block.
// A refused line leaves the block as it was and names its line; a file taken
// whole gives settings that read back to the same block, and the lines that
// differ from the shipped block, applied to it, give the same settings.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/config_block_values.h"
#include "installer/settings_file.h"
#include "installer/settings_text.h"

namespace agendo::fuzz {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "settings_file: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  static const bool locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  (void)locale;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ConfigBlock shipped = detail::MakeShippedConfigBlock();
  ConfigBlock block = shipped;
  const Status applied = installer::ApplySettingsText(text, "f", block);
  if (!applied.ok()) {
    if (std::memcmp(&block, &shipped, ConfigBlockSize) != 0)
      fuzz::Fail("a refused file changed the block", applied.message());
    const std::string at = "f:" + std::to_string(applied.detail()) + ": ";
    if (applied.detail() < 1 || applied.message().rfind(at, 0) != 0)
      fuzz::Fail("a refusal without its line", applied.message());
    return 0;
  }
  const std::string shown = installer::ShowSettings(block);
  ConfigBlock again = shipped;
  if (Status back = installer::ApplySettingsText(shown, "shown", again); !back.ok())
    fuzz::Fail("shown settings refused", back.message());
  if (installer::ShowSettings(again) != shown)
    fuzz::Fail("shown settings read back otherwise", shown);
  ConfigBlock fromDiff = shipped;
  const std::string differing = installer::DifferingSettings(shipped, block);
  if (Status diff = installer::ApplySettingsText(differing, "diff", fromDiff); !diff.ok())
    fuzz::Fail("differing settings refused", diff.message());
  if (installer::ShowSettings(fromDiff) != shown)
    fuzz::Fail("differing settings lose some", differing);
  return 0;
}
