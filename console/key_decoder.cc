#include "console/key_decoder.h"

#include <cstdint>
#include <string>

#include "console/keymap.h"

namespace agendo::console {
namespace {

constexpr char kEsc = 0x1B;

// Modifier bits of xterm's parameter (parameter - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// A grey key and its BIOS codes plain, with Ctrl, with Alt.
struct GreyKey {
  KeyCode plain, ctrl, alt;
};
constexpr GreyKey kUp{0x4800, 0x8D00, 0x9800}, kDown{0x5000, 0x9100, 0xA000},
    kLeft{0x4B00, 0x7300, 0x9B00}, kRight{0x4D00, 0x7400, 0x9D00}, kHome{0x4700, 0x7700, 0x9700},
    kEnd{0x4F00, 0x7500, 0x9F00}, kPgUp{0x4900, 0x8400, 0x9900}, kPgDn{0x5100, 0x7600, 0xA100},
    kIns{0x5200, 0x9200, 0xA200}, kDel{0x5300, 0x9300, 0xA300};

KeyCode WithModifiers(const GreyKey& k, int mods) {
  if (mods & kCtrl) return k.ctrl;
  if (mods & kAlt) return k.alt;
  return k.plain;
}

// Function key n (1 to 12) with modifiers.
KeyCode FunctionKey(int n, int mods) {
  int scan;
  if (n <= 10) {
    const int base = (mods & kCtrl) ? 0x5E : (mods & kAlt) ? 0x68 : (mods & kShift) ? 0x54 : 0x3B;
    scan = base + n - 1;
  } else {
    const int base = (mods & kCtrl) ? 0x89 : (mods & kAlt) ? 0x8B : (mods & kShift) ? 0x87 : 0x85;
    scan = base + n - 11;
  }
  return static_cast<KeyCode>(scan << 8);
}

DecodedKey Key(KeyCode key, std::size_t length) { return {DecodedKey::kKey, key, length}; }
DecodedKey Skip(std::size_t length) { return {DecodedKey::kSkip, 0, length}; }
DecodedKey NeedMore() { return {DecodedKey::kNeedMore, 0, 0}; }

// Keys of "ESC [ n ~" (also with rxvt's '^' and '$' endings).
DecodedKey TildeKey(int n, int mods, std::size_t length) {
  switch (n) {
    case 1:
    case 7: return Key(WithModifiers(kHome, mods), length);
    case 2: return Key(WithModifiers(kIns, mods), length);
    case 3: return Key(WithModifiers(kDel, mods), length);
    case 4:
    case 8: return Key(WithModifiers(kEnd, mods), length);
    case 5: return Key(WithModifiers(kPgUp, mods), length);
    case 6: return Key(WithModifiers(kPgDn, mods), length);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return Key(FunctionKey(n - 10, mods), length);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Key(FunctionKey(n - 11, mods), length);
    case 23:
    case 24: return Key(FunctionKey(n - 12, mods), length);
    default: return Skip(length);
  }
}

// The key of a final letter of CSI or SS3 (cursor keys, Home/End, F1-F4).
DecodedKey LetterKey(char final, int mods, std::size_t length, bool ss3) {
  switch (final) {
    case 'A': return Key(WithModifiers(kUp, mods), length);
    case 'B': return Key(WithModifiers(kDown, mods), length);
    case 'C': return Key(WithModifiers(kRight, mods), length);
    case 'D': return Key(WithModifiers(kLeft, mods), length);
    case 'H': return Key(WithModifiers(kHome, mods), length);
    case 'F': return Key(WithModifiers(kEnd, mods), length);
    case 'P': return Key(FunctionKey(1, mods), length);
    case 'Q': return Key(FunctionKey(2, mods), length);
    case 'R': return Key(FunctionKey(3, mods), length);
    case 'S': return Key(FunctionKey(4, mods), length);
    case 'Z': return Key(keys::ShiftTab, length);
    case 'M': return ss3 ? Key(keys::Enter, length) : Skip(length);  // keypad Enter
    default: return Skip(length);
  }
}

// Parameters "a;b" of a sequence: the first and the modifier bits of the
// second (xterm's parameter minus 1).
struct Params {
  int first = -1;
  int mods = 0;
};

Params ParseParams(std::string_view p) {
  Params out;
  int index = 0;
  int value = -1;
  auto finish = [&] {
    if (index == 0) out.first = value;
    if (index == 1 && value >= 1) out.mods = value - 1;
  };
  for (char ch : p) {
    if (ch >= '0' && ch <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      if (value > 100000) value = 100000;
    } else if (ch == ';' || ch == ':') {
      finish();
      ++index;
      value = -1;
    }
  }
  finish();
  return out;
}

DecodedKey DecodeCsi(std::string_view bytes, bool more) {
  // bytes starts with ESC '['.
  if (bytes.size() >= 3 && bytes[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (bytes.size() < 4) return more ? NeedMore() : Key(AltKeyFor('['), 2);
    const char f = bytes[3];
    if (f >= 'A' && f <= 'E') return Key(FunctionKey(f - 'A' + 1, 0), 4);
    return Skip(4);
  }
  std::size_t i = 2;
  while (i < bytes.size()) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == '$' || b == '^' || b == '@') break;  // rxvt's modified tilde keys
    if (b >= 0x40 && b <= 0x7E) break;
    if (b < 0x20 || b > 0x7E) return Key(AltKeyFor('['), 2);  // not a sequence after all
    ++i;
  }
  if (i >= bytes.size()) return more ? NeedMore() : Key(AltKeyFor('['), 2);
  const char final = bytes[i];
  const std::size_t length = i + 1;
  const Params p = ParseParams(bytes.substr(2, i - 2));
  switch (final) {
    case '~': return TildeKey(p.first, p.mods, length);
    case '^': return TildeKey(p.first, kCtrl, length);
    case '@': return TildeKey(p.first, kCtrl | kShift, length);
    case '$': return TildeKey(p.first, kShift, length);
    case 'u': {  // a character with modifiers: ESC [ code ; mods u
      if (p.first < 0) return Skip(length);
      if (p.first < 0x80) {
        const auto ch = static_cast<std::uint8_t>(p.first);
        if ((p.mods & kAlt) && ch >= 0x20) return Key(AltKeyFor(ch), length);
        if ((p.mods & kCtrl) && ch >= '@' && ch <= 0x7E) return Key(KeyForChar(ch & 0x1F), length);
        if (ch == 0x7F) return Key(keys::Backspace, length);
        return Key(KeyForChar(ch), length);
      }
      return Skip(length);
    }
    default:
      if (bytes[2] == '<' || bytes[2] == '?' || bytes[2] == '>') return Skip(length);
      return LetterKey(final, p.mods, length, false);
  }
}

DecodedKey DecodeSs3(std::string_view bytes, bool more) {
  // bytes starts with ESC 'O'; some terminals put a modifier digit before
  // the letter (ESC O 5 P).
  std::size_t i = 2;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
  if (i >= bytes.size()) return more ? NeedMore() : Key(AltKeyFor('O'), 2);
  const char final = bytes[i];
  if (final < 0x40 || final > 0x7E) return Key(AltKeyFor('O'), 2);
  int mods = 0;
  if (i > 2) {
    const Params p = ParseParams(bytes.substr(2, i - 2));
    const int value = p.mods ? p.mods + 1 : p.first;
    if (value >= 1) mods = value - 1;
  }
  if (final >= 'p' && final <= 'y')
    return Key(KeyForChar(static_cast<std::uint8_t>('0' + final - 'p')), i + 1);
  return LetterKey(final, mods, i + 1, true);
}

DecodedKey DecodeEscape(std::string_view bytes, bool more) {
  if (bytes.size() == 1) return more ? NeedMore() : Key(keys::Esc, 1);
  const auto next = static_cast<std::uint8_t>(bytes[1]);
  if (next == '[') return DecodeCsi(bytes, more);
  if (next == 'O') return DecodeSs3(bytes, more);
  switch (next) {
    case 0x7F:
    case 0x08: return Key(0x0E00, 2);  // Alt-Backspace
    case 0x0D: return Key(0x1C00, 2);  // Alt-Enter
    case 0x09: return Key(0xA500, 2);  // Alt-Tab
    default: break;
  }
  if (next >= 0x20 && next < 0x7F) {
    const KeyCode alt = AltKeyFor(next);
    if (alt != 0) return Key(alt, 2);
    return Skip(2);
  }
  return Key(keys::Esc, 1);  // Esc, and the rest is a key of its own
}

// How many bytes the UTF-8 sequence that begins with lead needs, 0 if lead
// begins none.
int Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

DecodedKey DecodeHigh(std::string_view bytes, bool more, CodePage page) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const int need = Utf8Length(lead);
  if (need > 0) {
    char32_t c = 0;
    const int used = DecodeUtf8(bytes, c);
    if (used > 0) {
      const int cell = UnicodeToCell(c, page);
      if (cell < 0) return Skip(used);
      return Key(static_cast<KeyCode>(cell), used);  // no key of its own: scan code 0
    }
    // An unfinished sequence waits for the rest while all that came so far fits.
    bool prefix = bytes.size() < static_cast<std::size_t>(need);
    for (std::size_t k = 1; prefix && k < bytes.size(); ++k)
      prefix = (static_cast<std::uint8_t>(bytes[k]) & 0xC0) == 0x80;
    if (prefix && more) return NeedMore();
  }
  // Meta sent as the eighth bit.
  const auto low = static_cast<std::uint8_t>(lead & 0x7F);
  if (low >= 0x20 && low < 0x7F) {
    const KeyCode alt = AltKeyFor(low);
    if (alt != 0) return Key(alt, 1);
  }
  return Skip(1);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool moreMayFollow, CodePage page) {
  if (bytes.empty()) return {};
  const auto b = static_cast<std::uint8_t>(bytes[0]);
  if (b == kEsc) return DecodeEscape(bytes, moreMayFollow);
  if (b == 0x7F || b == 0x08) return Key(keys::Backspace, 1);
  if (b < 0x80) return Key(KeyForChar(b), 1);
  return DecodeHigh(bytes, moreMayFollow, page);
}

}  // namespace agendo::console
