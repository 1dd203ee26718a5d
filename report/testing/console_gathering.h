// A Gathering over a console, for tests and fuzz targets that drive the
// collectors without a whole run: the setup, the items and the messages it
// refers to live here with it.
#pragma once

#include "collect/agenda_items.h"
#include "collect/gathering.h"
#include "collect/run_setup.h"
#include "common/config_block.h"
#include "common/run_options.h"
#include "console/console.h"
#include "report/console_messages.h"

namespace agendo::report::testing {

struct ConsoleGathering {
  ConsoleGathering(console::Console& console, const ConfigBlock& config,
                   const RunOptions& options)
      : setup(config, options), messages(console), gathering(setup, items, messages) {}
  ConsoleGathering(const ConsoleGathering&) = delete;
  ConsoleGathering& operator=(const ConsoleGathering&) = delete;

  RunSetup setup;
  AgendaItems items;
  ConsoleMessages messages;
  Gathering gathering;
};

}  // namespace agendo::report::testing
