// libcups, opened with dlopen the first time a print queue is needed, so that
// a run that never prints to a CUPS server does not map it and the dozens of
// libraries it pulls in (TLS, Kerberos, D-Bus, ...). Only the functions the
// print queues call are looked up; the types come from the CUPS headers.
#pragma once

#include <cups/cups.h>

#include <string>
#include <string_view>

#include "common/status.h"

namespace agendo::output {

// The library's file as the dynamic loader looks it up (its soname).
inline constexpr std::string_view LibcupsFile = "libcups.so.2";

struct CupsApi {
  decltype(&::cupsSetPasswordCB2) setPasswordCB2;
  decltype(&::cupsServer) server;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsUser) user;
  decltype(&::cupsLastErrorString) lastErrorString;
  decltype(&::cupsDoRequest) doRequest;
  decltype(&::cupsSendRequest) sendRequest;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsGetResponse) getResponse;
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::httpConnect2) connect2;
  decltype(&::httpSetTimeout) setTimeout;
  decltype(&::httpClose) close;
  decltype(&::httpError) error;
  decltype(&::httpAssembleURIf) assembleURIf;
  decltype(&::ippPort) port;
  decltype(&::ippNewRequest) newRequest;
  decltype(&::ippDelete) deleteMessage;
  decltype(&::ippAddString) addString;
  decltype(&::ippAddStrings) addStrings;
  decltype(&::ippFindAttribute) findAttribute;
  decltype(&::ippGetStatusCode) getStatusCode;
  decltype(&::ippGetInteger) getInteger;
  decltype(&::ippGetBoolean) getBoolean;
  decltype(&::ippLength) length;
};

// The functions of the library at `file`, or the failure that says why it
// cannot be used (not installed, not loadable, a function missing). Loaded
// once per file name; the library stays for the life of the process.
struct CupsLoad {
  const CupsApi* api = nullptr;
  Status status;
};
CupsLoad LoadCups(std::string_view file = LibcupsFile);

}  // namespace agendo::output
