/*
 * Implements the four field kinds by dispatch on one variant, reading and writing the bound value
 * directly and keeping no copy of it. Text and number fields supply a picture and a stored text
 * for the form to edit; yes/no and choice fields supply only a text to show. Snapshot and Restore
 * must agree on the byte layout for each kind.
 */
#include "console/entry_field.h"

#include <algorithm>
#include <cstring>

namespace agendo::console {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

bool EntryField::Typed() const {
  return std::holds_alternative<TextField>(kind) || std::holds_alternative<NumberField>(kind);
}

int EntryField::Width() const {
  return std::visit(Overloaded{
                        [](const TextField& f) { return f.width; },
                        [](const NumberField& f) { return static_cast<int>(f.picture.size()); },
                        [](const YesNoField&) { return 1; },
                        [](const ChoiceField& f) { return f.width; },
                    },
                    kind);
}

const std::string& EntryField::Picture() const {
  // Static because a reference is returned, which has to outlive the call.
  static const std::string none;
  if (const auto* f = std::get_if<TextField>(&kind)) return f->picture;
  if (const auto* f = std::get_if<NumberField>(&kind)) return f->picture;
  return none;
}

std::string EntryField::StoredText() const {
  // The length byte is clamped to the capacity: a length of 200 on 79 characters yields 79 instead
  // of reading past the span.
  if (const auto* f = std::get_if<TextField>(&kind))
    return std::string(f->chars.data(), std::min<std::size_t>(f->length, f->chars.size()));
  if (const auto* f = std::get_if<NumberField>(&kind)) return std::to_string(f->value.Get());
  return {};
}

std::string EntryField::ShownText(int field) const {
  if (const auto* f = std::get_if<YesNoField>(&kind)) return f->value != 0 ? "Y" : "N";
  if (const auto* f = std::get_if<ChoiceField>(&kind)) {
    std::string text;
    // The picker gets the bound byte by reference, so even this const method can change the value
    // through it.
    if (f->picker) f->picker(f->value, field, 0, text);
    return text;
  }
  return StoredText();
}

std::vector<std::uint8_t> EntryField::Snapshot() const {
  return std::visit(Overloaded{
                        [](const TextField& f) {
                          // The whole capacity is copied, so bytes beyond the current length come
                          // back too.
                          std::vector<std::uint8_t> bytes(1 + f.chars.size());
                          bytes[0] = f.length;
                          std::memcpy(bytes.data() + 1, f.chars.data(), f.chars.size());
                          return bytes;
                        },
                        [](const NumberField& f) {
                          return std::vector<std::uint8_t>{f.value.lo, f.value.hi};
                        },
                        [](const YesNoField& f) { return std::vector<std::uint8_t>{f.value}; },
                        [](const ChoiceField& f) { return std::vector<std::uint8_t>{f.value}; },
                    },
                    kind);
}

// bytes has to be a Snapshot of a field of the same kind and capacity, since its size is not
// checked.
void EntryField::Restore(const std::vector<std::uint8_t>& bytes) {
  std::visit(Overloaded{
                 [&](TextField& f) {
                   f.length = bytes[0];
                   std::memcpy(f.chars.data(), bytes.data() + 1, f.chars.size());
                 },
                 [&](NumberField& f) {
                   f.value.lo = bytes[0];
                   f.value.hi = bytes[1];
                 },
                 [&](YesNoField& f) { f.value = bytes[0]; },
                 [&](ChoiceField& f) { f.value = bytes[0]; },
             },
             kind);
}

bool EntryField::Accept(std::size_t position, char& ch) const {
  const std::string& picture = Picture();
  // Positions beyond the picture count as 'X'. Only '!' rewrites ch: 'b' becomes 'B', while '7'
  // passes unchanged.
  const char rule = position < picture.size() ? picture[position] : 'X';
  if (rule == '9') return ch >= '0' && ch <= '9';
  if (rule == '!' && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return true;
}

}  // namespace agendo::console
