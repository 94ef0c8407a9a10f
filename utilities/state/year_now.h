// What the year loop hands the two yearly writers about the year being written.
#pragma once

#include <array>
#include <cstdint>

#include "records/text.h"

struct YearNow {
  std::int32_t year = 0;       // the current year
  std::int32_t k = 0;          // year index into OUTARRAY: year - START_YEAR + 1
  rec::Text<10> start_date;    // (I4, A6) of the year and "/01/01", e.g. 2005/01/01
  std::int32_t day_count = 0;  // 365, or 366 in a year divisible by 4
};

// Day of a common year on which each month ends.
inline constexpr std::array<std::int32_t, 12> kMonthEnd = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The start-date text and day count of a year, and its index from the start year.
YearNow year_now(std::int32_t year, std::int32_t start_year);
