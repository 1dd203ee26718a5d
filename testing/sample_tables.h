// Paradox tables written by other programs, for the tests that read them:
// the folder PARADOX_SAMPLES names, else ../shared/paradox-samples beside
// the source tree. It is not part of the repository; the tests that need it
// skip with NoSampleTables() when it is missing.
#pragma once

#include <string>

namespace agendo::testing {

std::string SampleTablesDir();
// Why the samples cannot be used ("no Paradox samples at ..."); empty when
// the folder is there.
std::string NoSampleTables();

}  // namespace agendo::testing
