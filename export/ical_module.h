// agendo-ical.so, the module that holds everything calling libical (and
// through it ICU and the shared C++ runtime), opened with dlopen the first
// time a run exports iCalendar or checks a time zone. Every other run maps
// none of it.
//
// The module is looked for in three fixed places only: two from the running
// program's own file (/proc/self/exe), its folder, where the build puts it,
// then ../lib/agendo from there, where make install puts it; then the
// install's module folder fixed when agendo is built (AGENDO_MODULE_DIR), so
// that a copy of an installed agendo elsewhere finds it. Neither the
// environment nor the current folder has a say in what code is loaded, and
// the first place that has the file is used only when it is trusted
// (export/module_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/status.h"

namespace agendo::exporting {

inline constexpr std::string_view IcalModuleFile = "agendo-ical.so";

// The module's paths in the order they are tried; none when the program's
// own file cannot be read.
std::vector<std::string> IcalModulePlaces();

// Opens the module from the first of `places` that has the file, when that
// place is trusted. Once one
// is loaded it stays for the life of the process and later calls succeed at
// once. A failure's message has two lines: what cannot be done, then why.
Status LoadIcalModule(const std::vector<std::string>& places = IcalModulePlaces());

// The module's RuleDates; without a module, no dates.
std::vector<DateSerial> ModuleRuleDates(const std::string& rule, DateSerial first,
                                        DateSerial until);

}  // namespace agendo::exporting
