// The rows thread, its blocks gathered ahead a few columns at a time between the years asked
// for: every year's rows as formatted straight from the value array.
#include "years/rows_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ensim/release_file.h"
#include "state/run.h"
#include "state/value_array.h"

namespace {

constexpr std::int32_t kLakes = 40;  // five pieces of the gathering ahead
constexpr std::int32_t kFirst = 1990, kLast = 2009;

// Every lake, year and day a value of its own; the lakes selected in reverse.
void fill(::Run& run) {
  run.START_YEAR = kFirst;
  run.END_YEAR = kLast;
  run.year_count = kLast - kFirst + 1;
  run.n = kLakes;
  run.lakes.NEW_LAKE.resize(kLakes);
  for (std::int32_t i = 1; i <= kLakes; ++i) run.lakes.NEW_LAKE(i) = kLakes + 1 - i;
  run.lakes.lake_count = kLakes;
  create_value_array(run);
  for (std::int32_t i = 1; i <= kLakes; ++i)
    for (std::int32_t k = 1; k <= run.year_count; ++k)
      for (std::int32_t d = 1; d <= 366; ++d) run.OUTARRAY.set(k, d, i, i * 1000.0f + k * 20.0f + d * 0.5f);
}

std::string rows_from_the_array(const ::Run& run, const YearNow& y) {
  std::vector<float> columns(static_cast<std::size_t>(kLakes) * 366);
  for (std::int32_t i = 1; i <= kLakes; ++i)
    for (std::int32_t d = 1; d <= 366; ++d)
      columns[static_cast<std::size_t>(i - 1) * 366 + static_cast<std::size_t>(d - 1)] =
          run.OUTARRAY(y.k, d, run.lakes.NEW_LAKE(i));
  std::string out;
  format_release_rows(out, columns.data(), 366, kLakes, y);
  return out;
}

TEST(RowsAhead, BlocksGatheredAheadGiveTheRowsOfTheArray) {
  ::Run run;
  fill(run);
  // The next block asked to be gathered ahead as its block begins, in its third year (as the
  // year loop asks), or in its last, where the gathering is still under way when the block's
  // first year is asked for and is finished from where it got to.
  for (const std::int32_t when : {0, 2, 7}) {
    for (int repeat = 0; repeat < 4; ++repeat) {
      SCOPED_TRACE(testing::Message() << "asked ahead in year " << when + 1 << " of a block, round " << repeat);
      YearBlocks blocks;
      RowsAhead ahead(run, kLakes);
      ASSERT_TRUE(ahead.start());
      ahead.ask(year_now(kFirst, kFirst), block_of(blocks, 1), true);
      for (std::int32_t year = kFirst; year <= kLast; ++year) {
        const YearNow y = year_now(year, kFirst);
        if (year < kLast) {
          const YearNow next = year_now(year + 1, kFirst);
          const std::int32_t in_block = (next.k - 1) % YearBlock::kYears;
          ahead.ask(next, block_of(blocks, next.k), in_block == 0);
          const std::int32_t later = next.k - in_block + YearBlock::kYears;
          if (in_block == when && later <= run.year_count) ahead.gather_ahead(later, block_of(blocks, later));
        }
        const std::string* rows = ahead.rows(y);
        ASSERT_NE(rows, nullptr) << year;
        EXPECT_EQ(*rows, rows_from_the_array(run, y)) << year;
      }
    }
  }
}

}  // namespace
