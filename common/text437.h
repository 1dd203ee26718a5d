// Upper-case conversion of code page 437 text: a to z become A to Z, and the
// accented small letters 0x81..0xA7 become their accented capitals where the
// code page has one and the plain capital otherwise. Used for search texts,
// task file names and the item texts a search compares.
#pragma once

#include <string>
#include <string_view>

namespace agendo {

char UpperCase437(char c);
std::string UpperCase437(std::string_view text);

}  // namespace agendo
