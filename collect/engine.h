// The database engine the report program reads the appointment table
// through: the operations it calls, each giving a 16-bit result (0 =
// success). The engine is built in; tables are read by paradox/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/run_end.h"
#include "console/console.h"

namespace agendo {

using EngineResult = std::uint16_t;
using EngineDate = std::int32_t;
using TableHandle = int;
using RecordHandle = int;

inline constexpr EngineResult EngineOk = 0;
inline constexpr EngineResult EngineSortOrderDiffers = 13;
inline constexpr EngineResult EngineNotLoaded = 108;

std::int32_t EngineSortOrder(int sortOrder);

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  EngineResult EngineSetup(int a, int b, int c, int d, int e, std::int32_t sortOrder);
  EngineResult EngineInit();
  EngineResult EngineExit();
  EngineResult EngineOpenTable(std::string_view path, int indexNumber, bool flag,
                               TableHandle& table);
  EngineResult EngineOpenRecord(TableHandle table, RecordHandle& record);
  EngineResult EngineFirstRecord(TableHandle table);
  EngineResult EngineGetRecord(TableHandle table, RecordHandle record);
  EngineResult EngineNextRecord(TableHandle table);
  EngineResult EnginePutShort(RecordHandle record, int field, std::int16_t value);
  EngineResult EnginePutDate(RecordHandle record, int field, EngineDate value);
  // Closest match on the first `fields` key fields of the record buffer.
  EngineResult EngineSearchKey(TableHandle table, RecordHandle record, int fields, int mode);
  EngineResult EngineGetShort(RecordHandle record, int field, std::int16_t& value);
  EngineResult EngineGetDate(RecordHandle record, int field, EngineDate& value);
  EngineResult EngineGetAlpha(RecordHandle record, int field, std::string& value);
  EngineResult EngineDecodeDate(EngineDate date, int& month, int& day, int& year);
  EngineResult EngineEncodeDate(int month, int day, int year, EngineDate& date);
  EngineResult EngineCloseTable(TableHandle table);
  // The text for a result; for the last failure it names the file, record
  // and field where that helps.
  std::string EngineErrorText(EngineResult result) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Nothing for 0. Otherwise writes "Engine error: " and the engine's text as a
// message line and gives the end of the run (status 2).
std::optional<RunEnd> CheckEngineResult(console::Console& console, const Engine& engine,
                                        EngineResult result);

}  // namespace agendo
