// What a report run knows before the table is read: made once by the
// driver and only read from then on.
#pragma once

#include <string>

#include "common/config_block.h"
#include "common/dates.h"
#include "common/file_search.h"
#include "common/run_options.h"

namespace agendo {

struct RunSetup {
  RunSetup(const ConfigBlock& s, const RunOptions& o) : settings(s), options(o) {}

  const ConfigBlock& settings;
  const RunOptions& options;  // as parsed, with the table's path as found
  DateSerial today = NoDate;
  std::string calendarFolder;  // the table's folder, where the note files are
  std::string endTimePicture;  // "hh:mmt " or "hh:mm  "
  SearchPlaces places = SearchPlaces::FromProcess();
};

}  // namespace agendo
