// The names --tz takes: zones of the system's zone database, which are
// paths of files under its folder (/usr/share/zoneinfo). A name is made of
// parts split at '/', each of ASCII letters, digits and "_+-", none empty,
// "." or "..", and none longer than a file name; so it never leaves the
// folder by its spelling. A zone file is read only when it is a regular
// file whose real path (the database links zones to each other) lies in
// the folder and that begins as a zone file does ("TZif"); a FIFO, a device
// or a link out of the folder is no zone, and looking never blocks.
#pragma once

#include <string>
#include <string_view>

namespace agendo::exporting {

bool IsZoneName(std::string_view name);

// Whether `name` is a zone name whose file under `folder` can be read as
// a zone.
bool IsZoneFile(const std::string& folder, std::string_view name);

// The bytes of that file (at most 1 MiB, far above any zone's); false when
// it is no zone file.
bool ReadZoneBytes(const std::string& folder, std::string_view name, std::string& bytes);

}  // namespace agendo::exporting
