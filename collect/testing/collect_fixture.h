// Shared set-up of the collect tests: recorded messages, the shipped
// settings, a span in January 1992, an engine for the row dates, a
// temporary folder and the gathering over them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/entry_text.h"
#include "collect/engine.h"
#include "collect/gathering.h"
#include "collect/testing/recorded_gathering.h"
#include "common/config_block.h"
#include "testing/temp_dir.h"

namespace agendo::testing {

inline DateSerial D(int day, int month, int year) { return DateFromDmy(day, month, year); }

using ::agendo::testing::TempDir;

class CollectTest : public ::testing::Test {
 protected:
  CollectTest() : config(ShippedConfigBlock()), kit(config, options), c(kit.gathering) {
    c.engine = &engine;
    kit.setup.places = SearchPlaces{};  // no program folder, no PATH
    options.BeginDate = D(1, 1, 1992);
    options.EndDate = D(31, 1, 1992);
    kit.setup.endTimePicture = "hh:mmt ";
    kit.setup.calendarFolder = dir.path();
  }

  EngineDate Ed(DateSerial date) {
    if (date == NoDate) return 0;  // a blank date
    const Dmy dmy = DmyFromDate(date);
    return Ed(dmy.day, dmy.month, dmy.year);
  }
  EngineDate Ed(int day, int month, int year) {
    EngineDate d = 0;
    engine.EngineEncodeDate(month, day, year, d);
    return d;
  }

  // A row of the given kind, date and description; other fields neutral
  // (confirmed, no marks, no note).
  RowFields& Row(std::int16_t kind, DateSerial date, const std::string& description,
                 const std::string& start = "09:00", std::int16_t duration = 0) {
    row = RowFields{};
    row.RecordKind = static_cast<RecordKind>(kind);
    row.Date = Ed(date);
    row.StartTime = start;
    row.Duration = duration;
    row.Confirmed = 1;
    row.Description = description;
    return row;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    const EntryArray& entries = c.items.entries;
    for (int n = 1; n <= entries.EntryCount; ++n) out.push_back(entries[n].Text.Get());
    return out;
  }
  // The description columns, as the report shows them.
  std::vector<std::string> Columns() const {
    std::vector<std::string> out;
    const EntryArray& entries = c.items.entries;
    const EndTimeStyle style = EndTimeStyleOf(c.setup.settings, c.setup.endTimePicture);
    for (int n = 1; n <= entries.EntryCount; ++n) out.push_back(EntryText(entries[n], style));
    return out;
  }
  std::vector<DateSerial> Dates() const {
    std::vector<DateSerial> out;
    const EntryArray& entries = c.items.entries;
    for (int n = 1; n <= entries.EntryCount; ++n) out.push_back(EntryDate(entries[n]));
    return out;
  }
  static std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  TempDir dir;
  ConfigBlock config;
  RunOptions options;
  Engine engine;
  RecordedGathering kit;
  RecordingMessages& messages = kit.messages;
  Gathering& c;
  RowFields row;  // the row in hand, as Row() leaves it
};

}  // namespace agendo::testing
