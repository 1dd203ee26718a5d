// Table-driven tests: each case of a table is checked under a trace that
// prints its number and its input, so a failure says which row it was.
//
//   ForEachCase(kCases, &Case::args, [](const Case& c) { ... });
//
// `describe` is anything std::invoke takes with a case (a member pointer, a
// lambda) and gives something GoogleTest can print.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>

namespace agendo::testing {

template <typename Cases, typename Describe, typename Check>
void ForEachCase(const Cases& cases, Describe&& describe, Check&& check) {
  std::size_t number = 0;
  for (const auto& c : cases) {
    ++number;
    SCOPED_TRACE(::testing::Message() << "case " << number << " of " << std::size(cases) << ": "
                                      << ::testing::PrintToString(std::invoke(describe, c)));
    std::invoke(check, c);
  }
}

}  // namespace agendo::testing
