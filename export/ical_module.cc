// The loader of agendo-ical.so and the calls that go through it:
// WriteCalendar, IcsStream, TimeZoneKnown (export/ics_writer.h) and the libical part of
// RuleDates (export/recurrence.h).
#include "export/ical_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "export/ical_api.h"
#include "export/ics_writer.h"
#include "export/module_file.h"

namespace agendo::exporting {
namespace {

constexpr const char* kUnavailable = "iCalendar Export Not Available.";

// LoadIcalModule holds this lock for its whole run, so a second thread waits and then finds the
// table set. The calls through gApi are made without it, which works because the pointer does not
// change once set.
std::mutex gMutex;
const IcalApi* gApi = nullptr;  // set once, never cleared

// `text` with every `from` in it read as `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The table of the module copied from `path`, or why there is none.
Status Open(const std::string& path, const ModuleCopy& copy, const IcalApi*& api) {
  const std::string loaded = copy.LoaderPath();
  // RTLD_NOW resolves the functions here, so a missing one is a failure with a message rather than
  // the end of the process halfway through an export.
  void* handle = ::dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror names the descriptor path that was given to dlopen, which means nothing to the user,
    // so the module's real path is put in its place.
    const char* why = ::dlerror();
    return {ErrorCode::Unsupported,
            std::string(kUnavailable) + "\n" + (why ? Replaced(why, loaded, path) : path)};
  }
  using Entry = const IcalApi* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, IcalApiSymbol));
  const IcalApi* table = entry == nullptr ? nullptr : entry();
  // The sizes are compared as well as the version because these structs are passed by pointer: a
  // module built with another layout would read the wrong fields.
  if (table == nullptr || table->version != IcalApiVersion ||
      table->calendarSize != sizeof(Calendar) || table->eventSize != sizeof(EventItem) ||
      table->todoSize != sizeof(TodoItem)) {
    ::dlclose(handle);
    return {ErrorCode::Unsupported,
            std::string(kUnavailable) + "\n" + path + " is not the module of this agendo"};
  }
  // The handle is neither closed nor kept, as the table and its functions lie in the module's
  // mapping and are used until the process ends.
  api = table;
  return {};
}

// The module's table, loaded from the fixed places when it is not yet.
const IcalApi* Api() {
  {
    // The inner block releases the lock before LoadIcalModule takes it again; std::mutex is not
    // recursive.
    std::lock_guard lock(gMutex);
    if (gApi != nullptr) return gApi;
  }
  return LoadIcalModule().ok() ? gApi : nullptr;
}

// The module's buffer taken over: the bytes into `bytes`, or the failure
// with its message.
Status Taken(int code, IcalBuffer& out, std::string& bytes) {
  // The text is copied before its buffer is released with std::free, so the module has to allocate
  // it with malloc. On failure the buffer holds the message and `bytes` stays as it was.
  std::string text(out.bytes == nullptr ? "" : out.bytes, out.size);
  std::free(out.bytes);
  if (code != 0) return {static_cast<ErrorCode>(code), text};
  bytes = std::move(text);
  return {};
}

}  // namespace

std::vector<std::string> IcalModulePlaces() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  // readlink cuts a long path without an error, so a result that fills the buffer may be
  // incomplete and counts as unreadable.
  if (n <= 0 || static_cast<std::size_t>(n) >= self.size()) return {};
  self.resize(static_cast<std::size_t>(n));
  const std::string folder = self.substr(0, self.rfind('/'));
  const std::string file(IcalModuleFile);
  return {folder + "/" + file, folder + "/../lib/agendo/" + file,
          std::string(AGENDO_MODULE_DIR) + "/" + file};
}

Status LoadIcalModule(const std::vector<std::string>& places) {
  std::lock_guard lock(gMutex);
  if (gApi != nullptr) return {};
  std::string tried;
  for (const std::string& path : places) {
    ModuleCopy copy;
    const Status s = CopyTrustedModule(path, copy);
    // Only a missing file moves the search on. Any other failure, including one from Open below,
    // ends it, so a refused module is not passed over for a later place.
    if (s.code() == ErrorCode::NotFound) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    if (!s.ok()) return {s.code(), std::string(kUnavailable) + "\n" + s.message()};
    return Open(path, copy, gApi);
  }
  return {ErrorCode::NotFound, std::string(kUnavailable) + "\n" + std::string(IcalModuleFile) +
                                   " not found" + (tried.empty() ? "" : ": looked for " + tried)};
}

Status WriteCalendar(const Calendar& calendar, std::string& bytes) {
  if (Status s = LoadIcalModule(); !s.ok()) return s;
  IcalBuffer out;
  const int code = gApi->writeCalendar(&calendar, &out);
  return Taken(code, out, bytes);
}

IcsStream::~IcsStream() {
  // A null writer_ means that Open made no writer, and gApi may then be null too.
  if (writer_ != nullptr) gApi->closeCalendar(writer_);
}

Status IcsStream::Open(const Calendar& settings, std::string& head) {
  if (Status s = LoadIcalModule(); !s.ok()) return s;
  IcalBuffer out;
  const int code = gApi->openCalendar(&settings, &writer_, &out);
  return Taken(code, out, head);
}

Status IcsStream::Event(const EventItem& event, std::string& bytes) {
  return Item(&event, nullptr, bytes);
}

Status IcsStream::Todo(const TodoItem& todo, std::string& bytes) {
  return Item(nullptr, &todo, bytes);
}

Status IcsStream::Item(const EventItem* event, const TodoItem* todo, std::string& bytes) {
  IcalBuffer out;
  const int code = gApi->writeItem(writer_, event, todo, &out);
  if (code == 0) {
    bytes.append(out.bytes == nullptr ? "" : out.bytes, out.size);
    std::free(out.bytes);
    return {};
  }
  std::string message;
  return Taken(code, out, message);
}

bool TimeZoneKnown(const std::string& zone) {
  const IcalApi* api = Api();
  return api != nullptr && api->timeZoneKnown(zone.c_str()) != 0;
}

std::vector<DateSerial> ModuleRuleDates(const std::string& rule, DateSerial first,
                                        DateSerial until) {
  const IcalApi* api = Api();
  if (api == nullptr) return {};
  DateSerial* dates = nullptr;
  const std::size_t n = api->ruleDates(rule.c_str(), first, until, &dates);
  // A null `dates` with a count of 0 gives an empty vector, and std::free accepts null.
  std::vector<DateSerial> given(dates, dates + n);
  std::free(dates);
  return given;
}

}  // namespace agendo::exporting
