// One temporary directory per fuzz process, for targets whose code opens
// files by path. It is made on first use under $TMPDIR (or /tmp) and removed
// with everything in it when the process exits normally.
#pragma once

#include <string>
#include <string_view>

namespace agendo::fuzz {

const std::string& FuzzTempDir();
// Writes (replaces) a file in it; gives its path.
std::string WriteTempFile(std::string_view name, std::string_view bytes);
// Removes a file from it, if there.
void RemoveTempFile(std::string_view name);

}  // namespace agendo::fuzz
