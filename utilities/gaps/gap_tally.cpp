#include "gaps/gap_tally.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "state/run.h"
#include "state/year_now.h"

GapReport start_gap_report(const Run& run) {
  GapReport r;
  r.wanted = !run.natural_flow && run.DATA_FOUND && run.OUTARRAY.data != nullptr;
  r.first_year = run.START_YEAR;
  r.last_year = run.END_YEAR;
  r.columns = run.lakes.lake_count;
  // Bounded by the value array, which holds far more for every year and lake.
  if (r.wanted && run.year_count > 0)
    r.rows.reserve(static_cast<std::size_t>(run.year_count) * static_cast<std::size_t>(std::max(r.columns, 0)));
  return r;
}

void tally_year(Run& run, const YearNow& y, GapReport& report, const float* columns, std::size_t stride) {
  if (!report.wanted) return;
  const FilledDays& filled = run.filled_by_flow;
  for (std::int32_t i = 1; i <= report.columns; ++i) {
    GapRow row;
    row.year = y.year;
    row.column = i;
    row.lake = run.lakes.NEW_LAKE(i);
    row.id = run.lakes.IDSTA(i);
    row.days = y.day_count;
    // Day by day in words of 64 days, the days with a value as bits, so that the days among
    // them that the flow file filled are counted a word at a time.
    const std::uint64_t* from_flow = filled.days_of(y.k, row.lake);
    // The lake's symbols of the year, day d at d - 1; none read while no day has one.
    const std::uint8_t* symbol = run.symbols.any ? run.symbols.days_of(y.k, row.lake) : nullptr;
    std::int32_t gap = 0;
    for (std::int32_t w = 0; w * 64 < y.day_count; ++w) {
      const std::int32_t first = w * 64 + 1, last = std::min(y.day_count, first + 63);
      std::uint64_t valued = 0;
      for (std::int32_t d = first; d <= last; ++d) {
        const float v = columns != nullptr
                            ? columns[static_cast<std::size_t>(i - 1) * stride + static_cast<std::size_t>(d - 1)]
                            : run.OUTARRAY(y.k, d, i);
        if (v >= 0.0f) {
          valued |= std::uint64_t{1} << (d - first);
          gap = 0;
        } else {
          if (row.first_missing == 0) row.first_missing = d;
          row.last_missing = d;
          row.longest_gap = std::max(row.longest_gap, ++gap);
        }
      }
      row.with_value += std::popcount(valued);
      if (symbol != nullptr)
        for (std::uint64_t bits = valued; bits != 0; bits &= bits - 1)
          ++row.by_symbol[symbol[first - 1 + std::countr_zero(bits)]];
      // A day filled with -1 (by a record that could not be read) is no value.
      if (from_flow != nullptr) row.from_flow_file += std::popcount(valued & from_flow[w]);
    }
    report.rows.push_back(row);
  }
}

MonthDay month_day(std::int32_t year, std::int32_t day_of_year) {
  const bool leap = year % 4 == 0;
  std::int32_t before = 0;  // days of the year before the month
  for (std::int32_t m = 1; m < 12; ++m) {
    const std::int32_t end = kMonthEnd[static_cast<std::size_t>(m - 1)] + (leap && m >= 2 ? 1 : 0);
    if (day_of_year <= end) return {m, day_of_year - before};
    before = end;
  }
  return {12, day_of_year - before};
}
