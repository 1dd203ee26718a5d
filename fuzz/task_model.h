// Task records for the fuzz targets: 430-byte records made from fuzz input,
// and what MergeTasks must make of one (its text and note), written from the
// task file's rules rather than from the code.
#pragma once

#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"

namespace agendo::fuzz {

struct TaskModel {
  std::string text;  // TaskText as its length byte gives it (0..50)
  std::uint16_t due = 0;
  std::string label;  // 0..10
  std::uint8_t status = 0;
  std::string note;  // the 365-byte note area
};

inline std::string TaskBytes(const TaskModel& t) {
  std::string b(430, '\0');
  b[0] = static_cast<char>(t.text.size());
  t.text.copy(&b[1], 50);
  b[51] = static_cast<char>(t.due & 0xFF);
  b[52] = static_cast<char>(t.due >> 8);
  b[53] = static_cast<char>(t.label.size());
  t.label.copy(&b[54], 10);
  b[64] = static_cast<char>(t.status);
  t.note.copy(&b[65], 365);
  return b;
}

// A task from the input; dates near `around`. A length byte past the field's
// capacity is kept in the bytes and must read as the whole field.
inline TaskModel FuzzTask(FuzzInput& in, std::uint16_t around) {
  TaskModel t;
  t.text = in.Text(50);
  std::uint8_t how = in.Byte();
  t.due = (how & 3) == 0 ? in.U16()
                         : static_cast<std::uint16_t>(around + static_cast<std::int8_t>(in.Byte()));
  t.label = in.Text(10);
  static constexpr char Statuses[] = {'-', 'A', '1', ' ', '\0'};
  t.status = (how & 4) ? in.Byte() : static_cast<std::uint8_t>(Statuses[(how >> 3) % 5]);
  std::string note = in.Text(40);
  int lines = (how >> 6);
  std::string area;
  for (int i = 0; i <= lines; ++i) area += note + "\r\n";
  if (how & 0x20)
    area = note;  // no closing 26: no note
  else
    area += '\x1a';
  area.resize(365, '\0');
  t.note = area;
  return t;
}

// Length of a note area's text up to and including its first 26; 0 when it
// has none or the 26 comes first.
inline int ModelNoteLength(const std::string& area) {
  std::size_t close = area.find('\x1a');
  if (close == std::string::npos || close == 0) return 0;
  return static_cast<int>(close) + 1;
}

// TaskText padded to 49, TaskLabel padded to 12, the status text, cut to 65.
inline std::string ModelTaskText(const TaskModel& t) {
  std::string text = t.text, label = t.label;
  if (text.size() < 49) text.resize(49, ' ');
  if (label.size() < 12) label.resize(12, ' ');
  std::string status =
      t.status == '-' ? "DONE" : "   " + std::string(1, static_cast<char>(t.status));
  return (text + label + status).substr(0, 65);
}

}  // namespace agendo::fuzz
