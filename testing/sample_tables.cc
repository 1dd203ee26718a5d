/*
 * Picks the sample folder from the environment or the source tree and turns its absence into a
 * message for skipped tests.
 */
#include "testing/sample_tables.h"

#include <cstdlib>
#include <filesystem>

namespace agendo::testing {

std::string SampleTablesDir() {
  // A variable set to nothing counts as unset.
  if (const char* env = std::getenv("PARADOX_SAMPLES"); env && *env) return env;
  return std::string(AGENDO_SOURCE_DIR) + "/../shared/paradox-samples";
}

std::string NoSampleTables() {
  if (std::filesystem::is_directory(SampleTablesDir())) return {};
  return "no Paradox samples at " + SampleTablesDir() +
         " (set PARADOX_SAMPLES to the folder, see tests/README.md)";
}

}  // namespace agendo::testing
