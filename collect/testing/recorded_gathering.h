// A Gathering whose messages are recorded, for tests and fuzz targets that
// drive the collectors without a whole run: the setup, the items and the
// messages it refers to live here with it.
#pragma once

#include "collect/agenda_items.h"
#include "collect/gathering.h"
#include "collect/run_setup.h"
#include "common/config_block.h"
#include "common/run_options.h"
#include "testing/recording_messages.h"

namespace agendo::testing {

struct RecordedGathering {
  RecordedGathering(const ConfigBlock& config, const RunOptions& options)
      : setup(config, options), gathering(setup, items, messages) {}
  RecordedGathering(const RecordedGathering&) = delete;
  RecordedGathering& operator=(const RecordedGathering&) = delete;

  RunSetup setup;
  AgendaItems items;
  RecordingMessages messages;
  Gathering gathering;
};

}  // namespace agendo::testing
