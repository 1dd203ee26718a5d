// Code pages of the organiser's data (437, 850, 865) shown as Unicode.
//
// Screen cells hold one byte each. On the screen every byte is a glyph: the
// control bytes 0x01-0x1F and 0x7F show the pictures the DOS screen font has
// for them, 0x00 shows as a blank. Files and printers get the bytes unchanged;
// only the terminal sees these characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace agendo::console {

enum class CodePage { k437 = 437, k850 = 850, k865 = 865 };

// 437 for any number other than 850 and 865.
CodePage CodePageFromNumber(int number);

// The character a screen cell shows for a byte.
char32_t CellToUnicode(std::uint8_t byte, CodePage page = CodePage::k437);

// The byte of a code page that shows the character, or -1 when it has none.
// ASCII maps to itself; a blank is 0x20.
int UnicodeToCell(char32_t c, CodePage page = CodePage::k437);

void AppendUtf8(std::string& out, char32_t c);

// Cells to UTF-8, one character per byte.
std::string CellsToUtf8(std::string_view bytes, CodePage page = CodePage::k437);

// Host text (UTF-8; a byte that starts no valid sequence stands for itself as
// a code page byte) to the code page's bytes. Characters the code page lacks
// become '?' and are listed in `lacking`, each once, in the order met.
struct CodePageText {
  std::string bytes;
  std::vector<char32_t> lacking;
};
CodePageText Utf8ToCodePage(std::string_view text, CodePage page = CodePage::k437);

// Utf8ToCodePage's bytes, for screen cells.
std::string Utf8ToCells(std::string_view text, CodePage page = CodePage::k437);

// Host text for a stream or the terminal's lines: UTF-8 characters stay as
// they are, a byte that starts no valid sequence is taken as a code page
// character (so code page bytes from the organiser's files read right), and
// control bytes are left alone.
std::string HostTextToUtf8(std::string_view text, CodePage page = CodePage::k437);

// Host text with its control characters made visible, as a terminal user
// expects to see them: C0 bytes and DEL in caret form (ESC ^[, CR ^M, tab ^I,
// DEL ^?), the C1 characters U+0080-U+009F as <U+009B>. A '\n' stays: it
// is the text's own line end. Code page bytes that are not UTF-8 stay too;
// they are shown as their code page characters.
std::string ShowControls(std::string_view text);

// An outside text (a file name, an argument, a value from the environment)
// as a message shows it: ShowControls, and a '\n' in caret form too (^J), so
// that it never begins a message line of its own.
std::string ShowOutsideText(std::string_view text);

// Decodes one UTF-8 character at the start of text. Returns its length (1 to
// 4) and sets c, or 0 when the bytes there are not a valid, complete sequence.
int DecodeUtf8(std::string_view text, char32_t& c);

}  // namespace agendo::console
