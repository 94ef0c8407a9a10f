#include "stations/value_array.h"

#include <gtest/gtest.h>

#include "run/run.h"
#include "run/stop.h"
#include "support/e2e.h"

namespace {

void set_extents(::Run& run, std::int64_t years, std::int32_t n) {
  run.year_count = years;
  run.n = n;
}

TEST(ValueArray, EveryElementStartsMissingAndYearVariesFastest) {
  ::Run run;
  set_extents(run, 3, 2);
  create_value_array(run);
  ASSERT_EQ(run.OUTARRAY.years, 3);
  ASSERT_EQ(run.OUTARRAY.lakes, 2);
  const float* first = &run.OUTARRAY(1, 1, 1);
  for (std::size_t e = 0; e < 3u * kSlots * 2u; ++e) ASSERT_EQ(first[e], -1.0f) << e;
  EXPECT_EQ(&run.OUTARRAY(2, 1, 1) - first, 1);
  EXPECT_EQ(&run.OUTARRAY(1, 2, 1) - first, 3);
  EXPECT_EQ(&run.OUTARRAY(1, 1, 2) - first, 3 * kSlots);
  EXPECT_EQ(&run.OUTARRAY(3, kSlots, 2) - first, 3 * kSlots * 2 - 1);
}

TEST(ValueArray, ReversedYearsOrNoLakesGiveNoElements) {
  for (auto [years, n] : {std::pair<std::int64_t, std::int32_t>{-4, 3}, {0, 3}, {5, 0}}) {
    ::Run run;
    set_extents(run, years, n);
    create_value_array(run);
    EXPECT_EQ(run.OUTARRAY.data, nullptr);
    EXPECT_EQ(run.console.buffer(), "");
  }
}

// A size whose byte count overflows, or that no machine can give, stops the run with the
// stop text alone on its line.
TEST(ValueArray, SizeThatCannotBeHadStopsTheRun) {
  std::vector<std::pair<std::int64_t, std::int32_t>> cases = {
      {std::int64_t{1} << 32, 999},  // years beyond any 32-bit year index
      {2147483647, 2147483647},      // Y x n x 35136 overflows 64 bits
  };
#if !defined(__SANITIZE_ADDRESS__)
  cases.push_back({2147483647, 16});  // 1.2e15 bytes: more than the address space
#endif
  for (auto [years, n] : cases) {
    ::Run run;
    set_extents(run, years, n);
    try {
      create_value_array(run);
      ADD_FAILURE() << years << " x " << n << " did not stop";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.text, kStopValueArray);
      EXPECT_EQ(e2e::lf_text(run.console.buffer()), "Warning: error with allocation of outarray \n");
    }
  }
}

}  // namespace
