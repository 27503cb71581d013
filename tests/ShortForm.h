#pragma once
// The short form of a long test, for the run under the address and
// behaviour sanitizers (`.ci/run` sets RW_SHORT_TESTS=1 there).
//
// That run looks for memory and undefined-behaviour faults, and those show
// the first time the code runs; the outcome itself is checked by the
// normal run of the same test. So where a test plays the same code again —
// a replay that must give the same bytes, the same session on more seeds —
// the short form plays it once:
//
//   if (test::ShortForm()) GTEST_SKIP() << test::kShortFormReason;   // a repeat of its own
//   if (!test::ShortForm()) EXPECT_EQ(Replay(args), first);           // a repeat inside a test
//
// Never shorten what only the repeat reaches: a second start on the same
// folders reads what the first one left, and stays in the short form.

#include <stdlib.h>

#include <string_view>

namespace rw::test {

inline bool ShortForm() {
    const char* v = getenv("RW_SHORT_TESTS");
    return v && *v && std::string_view(v) != "0";
}

inline constexpr const char* kShortFormReason =
    "short form (RW_SHORT_TESTS): the normal run plays this repeat; here the first play covers the code";

}  // namespace rw::test
