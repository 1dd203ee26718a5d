// The contents of an organiser data folder as mkappdb writes it: the rows of
// the appointment table, the note files beside it and the task file.
//
// Table rows have the 13 fields of APP.DB (collect/appointment_table.h).
// A number or date without a value is blank (stored as all zero bytes); an
// empty text is blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collect/appointment_table.h"
#include "common/status.h"

namespace mkappdb {

using agendo::ErrorCode;
using agendo::Status;

using Short = std::optional<int>;          // S field; nullopt = blank
using Date = std::optional<std::int32_t>;  // D field: day 1 = 1 January of year 1

struct Row {
  Short kind;
  Date date;
  std::string start;
  Short duration;
  std::string spare5;
  Date last_date;
  Short mark;
  Short type;
  Short spare9;
  Short holiday;
  Short confirmed;
  std::string text;
  std::string note;
};

inline constexpr int kRecordSize = agendo::kAppointmentRecordSize;
inline constexpr std::size_t kStartWidth = agendo::AppointmentFieldOf(agendo::FieldStartTime).size,
                             kSpare5Width = agendo::AppointmentFieldOf(agendo::FieldSpare5).size,
                             kTextWidth = agendo::AppointmentFieldOf(agendo::FieldDescription).size,
                             kNoteWidth = agendo::AppointmentFieldOf(agendo::FieldNoteName).size;

struct TableOptions {
  std::string name = "APP.DB";  // the .PX takes the same name with .PX / .px
  bool write_index = true;
  int sort_order = 0x00;  // header byte 0x29
  int code_page = 437;
  int block_kib = 2;        // data block size
  int index_block_kib = 0;  // 0: chosen so that the index reaches every block
  int version = 7;          // 7: version byte 0x0C, 4: 0x09
  std::vector<int> fill;    // records per data block, cycled; empty: full blocks
};

struct NoteFile {
  std::string name;   // file name without ".TPN"
  std::string bytes;  // the file's bytes as they stand
};

inline constexpr std::size_t kTaskRecordSize = 430, kTaskTextWidth = 50, kTaskLabelWidth = 10,
                             kTaskNoteArea = 365;

struct Task {
  std::string text;
  std::uint16_t due = 0;  // DateSerial: day 0 = 1 January 1900
  std::string label;
  char status = ' ';
  std::string note;       // note text; a byte 26 is added after it
  bool raw_note = false;  // note is the whole note area, nothing added
};

struct Folder {
  TableOptions table;
  std::vector<Row> rows;  // any order; the writer sorts them
  std::vector<NoteFile> notes;
  std::vector<Task> tasks;
  std::string task_file = "TASKS.RTM";
  bool write_task_file = false;  // set by a task line or a tasks= setting
};

// Day numbers. A Paradox date counts from 1 January of year 1 (day 1); a
// DateSerial counts from 1 January 1900 (day 0).
inline constexpr std::int32_t kParadoxDay1900 = 693596;
std::int32_t ParadoxDay(int year, int month, int day);
bool DateIsValid(int year, int month, int day);

}  // namespace mkappdb

namespace mkappdb {

// The 430 bytes of a task record. Fails when a text does not fit.
Status TaskRecordBytes(const Task& task, std::string& record);
// Writes the table, the note files and the task file into dir (made when
// missing).
Status WriteFolder(const Folder& folder, const std::string& dir);
// Writes the bytes to the file, replacing it.
Status SaveFile(const std::string& path, const std::string& bytes);
// A name that stays inside the folder: not empty, no '/', not "." or "..".
bool IsPlainFileName(const std::string& name);

}  // namespace mkappdb
