// A few years' values of the selected lakes, gathered column by column. The value array holds
// the years of a day side by side, so reading a block of years together reads each cache line
// once, where reading the array year by year reads it once a year.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Run;

struct YearBlock {
  static constexpr std::int32_t kYears = 8;
  static constexpr std::size_t kDays = 366;  // days of a column; a common year leaves the last

  std::int32_t first_k = 0;  // year index of the first year
  std::int32_t years = 0;    // years held, up to kYears
  std::int32_t columns = 0;  // the selection's columns
  std::vector<float> values;  // year by year, column by column, kDays days each

  bool holds(std::int32_t k) const { return k >= first_k && k < first_k + years; }
  // Column 1 of year index k; column i follows at (i - 1) * kDays.
  const float* year(std::int32_t k) const {
    return values.data() + static_cast<std::size_t>(k - first_k) * static_cast<std::size_t>(columns) * kDays;
  }
};

// Gathers years first_k .. first_k + kYears - 1 (as far as the array goes) for the columns
// 1 .. lake_count, column i from lake NEW_LAKE(i) as the station passes left it: none of
// those years may have had its values selected yet.
void gather_year_block(const Run& run, std::int32_t first_k, YearBlock& block);
