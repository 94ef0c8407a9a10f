// Where a station record's date lands in the value array.
#pragma once

#include <cstdint>

#include "state/station_record.h"
#include "state/value_array.h"

// The slot of a date: the day of the year, counting every year divisible by 4 as a leap year
// (centuries included) and never comparing the day with the length of its month, so 29
// February of a common year shares the slot of 1 March. 0 when the date cannot be placed:
// a month outside 1..12 or a slot outside 1..kSlots.
inline std::int32_t day_slot(std::int16_t year, std::int16_t month, std::int16_t day) {
  if (month < 1 || month > 12) return 0;
  std::int32_t slot = day + S_DAY[static_cast<std::size_t>(month - 1)] - 1;
  if (year % 4 == 0 && month >= 3) ++slot;
  return slot >= 1 && slot <= kSlots ? slot : 0;
}
