// Settings lines (agenset --set, a settings file) through ApplySetting over a
// block, checked against what must always hold: a refused line changes
// nothing and its message shows no control character; a line taken once
// changes nothing when taken again; and whatever the block holds, its
// ShowSettings lines carry every form field over to a shipped block byte for
// byte.
//
// Input: a flags byte (bit 0: the C locale instead of C.UTF-8; bit 1: the
// block's bytes from the input), then, with bit 1, 367 bytes laid over the
// shipped block (its ID pattern kept); the rest is lines split at '\n'.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/config_block_values.h"
#include "fuzz/fuzz_input.h"
#include "installer/form_fields.h"
#include "installer/settings_text.h"

namespace agendo::fuzz {
namespace {

using installer::FieldBytes;
using installer::FieldKind;
using installer::FormField;
using installer::FormFields;

bool Same(const ConfigBlock& a, const ConfigBlock& b) {
  return std::memcmp(&a, &b, ConfigBlockSize) == 0;
}

bool Visible(std::string_view text) {
  for (char c : text)
    if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) return false;
  return text.size() < 600;
}

std::string Where(std::string_view line) {
  std::string out;
  for (unsigned char c : line.substr(0, 200)) {
    char code[8];
    std::snprintf(code, sizeof code, c >= 32 && c < 127 && c != '\\' ? "%c" : "\\x%02x", c);
    out += code;
  }
  return "line \"" + out + "\"";
}

void CheckLine(ConfigBlock& block, std::string_view line) {
  ConfigBlock changed = block;
  if (const auto refused = installer::ApplySetting(changed, line)) {
    FUZZ_CHECK(Same(changed, block), Where(line) + " refused but changed the block");
    FUZZ_CHECK(Visible(refused->message) && Visible(refused->accepted),
               Where(line) + " gives " + Where(refused->message + " / " + refused->accepted));
    return;
  }
  ConfigBlock again = changed;
  FUZZ_CHECK(!installer::ApplySetting(again, line) && Same(again, changed),
             Where(line) + " changes the block when taken twice");
  block = changed;
}

void CheckCarriedOver(const ConfigBlock& block) {
  const std::string shown = installer::ShowSettings(block);
  ConfigBlock carried = detail::MakeShippedConfigBlock();
  std::size_t start = 0;
  for (std::size_t end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line(shown.data() + start, end - start);
    FUZZ_CHECK(line.size() <= installer::SettingLineLimit, Where(line) + " is too long");
    const auto refused = installer::ApplySetting(carried, line);
    FUZZ_CHECK(!refused, Where(line) + " of --show refused: " + (refused ? refused->message : ""));
  }
  for (const FormField& field : FormFields()) {
    const std::uint8_t* a = FieldBytes(&block, field);
    const std::uint8_t* b = FieldBytes(&carried, field);
    const std::size_t size = field.kind == FieldKind::Text     ? 1u + a[0]
                             : field.kind == FieldKind::Number ? 2u
                                                               : 1u;
    FUZZ_CHECK(std::memcmp(a, b, size) == 0,
               std::string(field.name) + " not carried over by\n" + shown);
  }
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  std::setlocale(LC_CTYPE, (flags & 1) != 0 ? "C" : "C.UTF-8");
  ConfigBlock block = detail::MakeShippedConfigBlock();
  if ((flags & 2) != 0) {
    const std::string bytes = in.Bytes(ConfigBlockSize);
    if (bytes.size() > IdPatternSize)
      std::memcpy(reinterpret_cast<char*>(&block) + IdPatternSize, bytes.data() + IdPatternSize,
                  bytes.size() - IdPatternSize);
    // A text's length past its capacity is no form value.
    for (const installer::FormField& field : installer::FormFields()) {
      std::uint8_t* at = installer::FieldBytes(&block, field);
      if (field.kind == installer::FieldKind::Text && at[0] > field.capacity)
        at[0] = static_cast<std::uint8_t>(field.capacity);
    }
  }
  const std::string rest = in.Rest();
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    fuzz::CheckLine(block, std::string_view(rest).substr(start, end - start));
    start = end + 1;
  }
  fuzz::CheckCarriedOver(block);
  return 0;
}
