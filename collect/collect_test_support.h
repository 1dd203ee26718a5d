// Shared set-up of the collect tests: a recording console, the shipped
// settings, a span in January 1992, an engine for the row dates and a
// temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/collection.h"
#include "common/config_block.h"
#include "console/recording_console.h"
#include "testing/temp_dir.h"

namespace agendo::testing {

inline DateSerial D(int day, int month, int year) { return DateFromDmy(day, month, year); }

using ::agendo::testing::TempDir;

class CollectTest : public ::testing::Test {
 protected:
  CollectTest() : config(ShippedConfigBlock()), c(console, config, options) {
    c.engine = &engine;
    c.places = SearchPlaces{};  // no program folder, no PATH
    options.BeginDate = D(1, 1, 1992);
    options.EndDate = D(31, 1, 1992);
    c.EndTimePicture = "hh:mmt ";
    c.CalendarDir = dir.path();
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
    c.row = RowFields{};
    c.row.RecordKind = kind;
    c.row.Date = Ed(date);
    c.row.StartTime = start;
    c.row.Duration = duration;
    c.row.Confirmed = 1;
    c.row.Description = description;
    return c.row;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (int n = 1; n <= c.entries.EntryCount; ++n) out.push_back(c.entries[n].Text.Get());
    return out;
  }
  std::vector<DateSerial> Dates() const {
    std::vector<DateSerial> out;
    for (int n = 1; n <= c.entries.EntryCount; ++n) out.push_back(EntryDate(c.entries[n]));
    return out;
  }
  static std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  TempDir dir;
  console::RecordingConsole console;
  ConfigBlock config;
  RunOptions options;
  Engine engine;
  Collection c;
};

}  // namespace agendo::testing
