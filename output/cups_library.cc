/*
 * Loads the CUPS library at run time and hands out a table of its functions. LoadCups keeps one
 * result per file name; the first request for a name runs Open, which fills the table or records
 * why it could not. Failures are kept like successes, so a later call gets the same answer without
 * another attempt. One mutex covers both lookup and load.
 */
#include "output/cups_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace agendo::output {
namespace {

struct Loaded {
  CupsApi api{};
  Status status;
};

// Looks `name` up and stores it in `slot`; false when it is missing.
template <typename Function>
bool Bind(void* handle, const char* name, Function& slot) {
  void* symbol = ::dlsym(handle, name);
  slot = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

std::unique_ptr<Loaded> Open(const std::string& file) {
  auto loaded = std::make_unique<Loaded>();
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // library's symbols out of the lookup of others.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    loaded->status = {ErrorCode::NotFound,
                      "CUPS library cannot be loaded: " + std::string(why ? why : file)};
    return loaded;
  }
  CupsApi& a = loaded->api;
  const char* missing = nullptr;
  // Only the first missing name is kept. Later lookups are skipped and their slots stay null, so
  // such a table must not be handed out.
  auto bind = [&](const char* name, auto& slot) {
    if (missing == nullptr && !Bind(handle, name, slot)) missing = name;
  };
  bind("cupsSetPasswordCB2", a.setPasswordCB2);
  bind("cupsServer", a.server);
  bind("cupsEncryption", a.encryption);
  bind("cupsUser", a.user);
  bind("cupsLastErrorString", a.lastErrorString);
  bind("cupsDoRequest", a.doRequest);
  bind("cupsSendRequest", a.sendRequest);
  bind("cupsWriteRequestData", a.writeRequestData);
  bind("cupsGetResponse", a.getResponse);
  bind("cupsGetNamedDest", a.getNamedDest);
  bind("cupsFreeDests", a.freeDests);
  bind("httpConnect2", a.connect2);
  bind("httpSetTimeout", a.setTimeout);
  bind("httpClose", a.close);
  bind("httpError", a.error);
  bind("httpAssembleURIf", a.assembleURIf);
  bind("ippPort", a.port);
  bind("ippNewRequest", a.newRequest);
  bind("ippDelete", a.deleteMessage);
  bind("ippAddString", a.addString);
  bind("ippAddStrings", a.addStrings);
  bind("ippFindAttribute", a.findAttribute);
  bind("ippGetStatusCode", a.getStatusCode);
  bind("ippGetInteger", a.getInteger);
  bind("ippGetBoolean", a.getBoolean);
  bind("ippLength", a.length);
  if (missing != nullptr) {
    loaded->status = {ErrorCode::Unsupported, "CUPS library " + file + " has no " + missing};
    ::dlclose(handle);
  }
  return loaded;
}

}  // namespace

CupsLoad LoadCups(std::string_view file) {
  static std::mutex mutex;
  // Entries are never erased, so the api pointers given to callers stay valid.
  static std::map<std::string, std::unique_ptr<Loaded>, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto at = cache.find(file);
  if (at == cache.end()) {
    std::string name(file);
    at = cache.emplace(name, Open(name)).first;
  }
  const Loaded& loaded = *at->second;
  if (!loaded.status.ok()) return {nullptr, loaded.status};
  return {&loaded.api, {}};
}

}  // namespace agendo::output
