// What a report run knows before the table is read: made whole by the
// driver once start-up has resolved the options, and only read from then on.
#pragma once

#include <string>

#include "common/config_block.h"
#include "common/dates.h"
#include "common/file_search.h"
#include "common/run_options.h"

namespace agendo {

struct RunSetup {
  RunSetup(const ConfigBlock& s, const RunOptions& o) : settings(s), options(o) {}
  RunSetup(const ConfigBlock& s, const RunOptions& o, DateSerial day, std::string folder,
           std::string picture, SearchPlaces searchPlaces)
      : settings(s),
        options(o),
        today(day),
        calendarFolder(std::move(folder)),
        endTimePicture(std::move(picture)),
        places(std::move(searchPlaces)) {}

  const ConfigBlock& settings;
  const RunOptions& options;  // as resolved at start-up
  DateSerial today = NoDate;
  std::string calendarFolder;  // the table's folder, where the note files are
  std::string endTimePicture;  // "hh:mmt " or "hh:mm  "
  SearchPlaces places = SearchPlaces::FromProcess();
};

}  // namespace agendo
