#include "tools/folder.h"

#include <filesystem>
#include <fstream>

#include "tools/table_writer.h"

namespace mkappdb {

namespace {

// Days from 1 January 1970 in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

bool SaveFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = path + ": cannot write the file";
    return false;
  }
  return true;
}

std::int32_t ParadoxDay(int year, int month, int day) {
  return static_cast<std::int32_t>(DaysFromCivil(year, month, day) + 719163);
}

bool DateIsValid(int year, int month, int day) {
  static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kLength[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Task record, 430 bytes: 0 length byte and 50 characters of text; 51 due
// date, a little-endian DateSerial; 53 length byte and 10 characters of
// label; 64 status character; 65..429 note text, CR LF lines ended by the
// byte 26, the rest zero.
bool TaskRecordBytes(const Task& t, std::string& record, std::string& error) {
  std::string note = t.raw_note ? t.note : t.note + '\x1A';
  if (t.text.size() > kTaskTextWidth || t.label.size() > kTaskLabelWidth ||
      note.size() > kTaskNoteArea) {
    error = "task '" + t.text + "': text over 50, label over 10 or note over " +
            std::to_string(kTaskNoteArea - (t.raw_note ? 0 : 1)) + " bytes";
    return false;
  }
  record.assign(kTaskRecordSize, '\0');
  record[0] = static_cast<char>(t.text.size());
  record.replace(1, t.text.size(), t.text);
  record[51] = static_cast<char>(t.due & 0xFF);
  record[52] = static_cast<char>(t.due >> 8);
  record[53] = static_cast<char>(t.label.size());
  record.replace(54, t.label.size(), t.label);
  record[64] = t.status;
  record.replace(65, note.size(), note);
  return true;
}

bool WriteFolder(const Folder& f, const std::string& dir, std::string& error) {
  std::filesystem::path folder(dir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    error = dir + ": cannot make the folder";
    return false;
  }
  if (!WriteTable(f.table, f.rows, dir, error)) return false;
  for (const NoteFile& note : f.notes) {
    if (!IsPlainFileName(note.name)) {
      error = "note name '" + note.name + "' is not a plain file name";
      return false;
    }
    if (!SaveFile((folder / (note.name + ".TPN")).string(), note.bytes, error)) return false;
  }
  if (!f.write_task_file) return true;
  if (!IsPlainFileName(f.task_file)) {
    error = "task file name '" + f.task_file + "' is not a plain file name";
    return false;
  }
  std::string bytes, record;
  for (const Task& task : f.tasks) {
    if (!TaskRecordBytes(task, record, error)) return false;
    bytes += record;
  }
  return SaveFile((folder / f.task_file).string(), bytes, error);
}

}  // namespace mkappdb
