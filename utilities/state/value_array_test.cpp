#include "state/value_array.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "state/run.h"
#include "state/stop.h"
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
  ValueArray& a = run.OUTARRAY;
  ASSERT_EQ(a.years, 3);
  ASSERT_EQ(a.lakes, 2);
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t slot = 1; slot <= kSlots; ++slot)
      for (std::int32_t k = 1; k <= 3; ++k) ASSERT_EQ(a(k, slot, i), -1.0f) << k << " " << slot << " " << i;
  EXPECT_EQ(a.index(1, 1, 1), 0u);
  EXPECT_EQ(a.index(2, 1, 1), 1u);
  EXPECT_EQ(a.index(1, 2, 1), 3u);
  EXPECT_EQ(a.index(1, 1, 2), 3u * kSlots);
  EXPECT_EQ(a.index(3, kSlots, 2), 3u * kSlots * 2 - 1);
}

// Whatever a record stores reads back as stored, -1 and other negatives, zeros of either sign,
// the extremes and values whose bits are close to those of -1 included; neighbours keep -1.
TEST(ValueArray, StoredValuesReadBackExactly) {
  ::Run run;
  set_extents(run, 2, 1);
  create_value_array(run);
  ValueArray& a = run.OUTARRAY;
  const float values[] = {0.0f, -0.0f, 12.345f, -1.0f, -2.5f, 1e-45f, 3.4028235e38f, -3.4028235e38f,
                          std::nextafter(-1.0f, 0.0f), std::nextafter(-1.0f, -2.0f), 1.0f};
  for (float v : values) {
    a.set(2, 60, 1, v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a(2, 60, 1)), std::bit_cast<std::uint32_t>(v)) << v;
    EXPECT_EQ(a(1, 60, 1), -1.0f);
    EXPECT_EQ(a(2, 59, 1), -1.0f);
    EXPECT_EQ(a(2, 61, 1), -1.0f);
  }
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
