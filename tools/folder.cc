/*
 * Turns a Folder in memory into files in one directory. WriteFolder makes the directory, has
 * WriteTable write the rows, saves each note as its own .TPN file, and last joins the records from
 * TaskRecordBytes into the task file. It returns at the first error it meets and does not remove
 * files already written.
 */
#include "tools/folder.h"

#include <filesystem>
#include <fstream>

#include "common/dates.h"
#include "tools/table_writer.h"

namespace mkappdb {

Status SaveFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so the one test below catches a failed open, write or flush:
  // the stream keeps its error state.
  out.close();
  if (!out) {
    return {ErrorCode::Unwritable, path + ": cannot write the file"};
  }
  return {};
}

std::int32_t ParadoxDay(int year, int month, int day) {
  // 719163 is 1 January 1970 counted from day 1, the date for which DaysFromCivil gives 0.
  return static_cast<std::int32_t>(agendo::DaysFromCivil(year, month, day) + 719163);
}

bool DateIsValid(int year, int month, int day) {
  static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kLength[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Task record, 430 bytes: 0 length byte and 50 characters of text; 51 due
// date, a little-endian DateSerial; 53 length byte and 10 characters of
// label; 64 status character; 65..429 note text, CR LF lines ended by the
// byte 26, the rest zero.
Status TaskRecordBytes(const Task& t, std::string& record) {
  // Byte 26 is added before the size test, so an ordinary note may have 364 bytes and a raw one
  // 365. Testing first keeps each replace below inside its field.
  std::string note = t.raw_note ? t.note : t.note + '\x1A';
  if (t.text.size() > kTaskTextWidth || t.label.size() > kTaskLabelWidth ||
      note.size() > kTaskNoteArea) {
    return {ErrorCode::BadArgument,
            "task '" + t.text + "': text over 50, label over 10 or note over " +
                std::to_string(kTaskNoteArea - (t.raw_note ? 0 : 1)) + " bytes"};
  }
  record.assign(kTaskRecordSize, '\0');
  record[0] = static_cast<char>(t.text.size());
  record.replace(1, t.text.size(), t.text);
  // Low byte first: 35190 is 0x8976, so byte 51 gets 0x76 and byte 52 gets 0x89.
  record[51] = static_cast<char>(t.due & 0xFF);
  record[52] = static_cast<char>(t.due >> 8);
  record[53] = static_cast<char>(t.label.size());
  record.replace(54, t.label.size(), t.label);
  record[64] = t.status;
  record.replace(65, note.size(), note);
  return {};
}

Status WriteFolder(const Folder& f, const std::string& dir) {
  std::filesystem::path folder(dir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    return {ErrorCode::Unwritable, dir + ": cannot make the folder"};
  }
  if (Status s = WriteTable(f.table, f.rows, dir); !s.ok()) return s;
  for (const NoteFile& note : f.notes) {
    // Checked before the join, because a name that starts with / would replace the folder in the
    // path.
    if (!IsPlainFileName(note.name)) {
      return {ErrorCode::BadArgument, "note name '" + note.name + "' is not a plain file name"};
    }
    if (Status s = SaveFile((folder / (note.name + ".TPN")).string(), note.bytes); !s.ok())
      return s;
  }
  if (!f.write_task_file) return {};
  if (!IsPlainFileName(f.task_file)) {
    return {ErrorCode::BadArgument,
            "task file name '" + f.task_file + "' is not a plain file name"};
  }
  // Records are gathered first, so a task that does not fit stops the run before the task file is
  // touched; no tasks give an empty file.
  std::string bytes, record;
  for (const Task& task : f.tasks) {
    if (Status s = TaskRecordBytes(task, record); !s.ok()) return s;
    bytes += record;
  }
  return SaveFile((folder / f.task_file).string(), bytes);
}

}  // namespace mkappdb
