// A stand-in engine for the collector tests until the built-in engine is
// available: dates only (day 1 = 1 January of year 1, proleptic Gregorian).
#include "collect/engine.h"

namespace agendo {

struct Engine::State {};
Engine::Engine() = default;
Engine::~Engine() = default;

namespace {
long DaysFromCivil(long y, long m, long d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days since 1970-01-01
}
constexpr long kDay1 = -719162;  // 0001-01-01 since 1970-01-01
}  // namespace

EngineResult Engine::EngineEncodeDate(int month, int day, int year, EngineDate& date) {
  date = static_cast<EngineDate>(DaysFromCivil(year, month, day) - kDay1 + 1);
  return EngineOk;
}

EngineResult Engine::EngineDecodeDate(EngineDate date, int& month, int& day, int& year) {
  long z = date - 1 + kDay1 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
  return EngineOk;
}

}  // namespace agendo
