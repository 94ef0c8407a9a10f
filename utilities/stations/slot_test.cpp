#include "stations/slot.h"

#include <gtest/gtest.h>

namespace {

TEST(DaySlot, EveryYearDivisibleByFourIsLeapAndDaysAreNotChecked) {
  struct Case {
    std::int16_t year, month, day;
    std::int32_t slot;
  } cases[] = {
      {1998, 1, 1, 1},     {1998, 2, 29, 60},  {1998, 3, 1, 60},  // 29 February of a common year
      {1998, 4, 31, 121},  {1998, 5, 1, 121},                    // 31 April is 1 May
      {1900, 3, 1, 61},    {2000, 3, 1, 61},   {2004, 2, 29, 60},  // centuries are leap years too
      {2001, 12, 31, 365}, {2004, 12, 31, 366}, {1900, 12, 31, 366},
      {1998, 3, 0, 59},                                           // day 0 of March: 28 February
      {1998, 12, 32767, 0},                                       // past the slot extent
      {1998, 12, 8450, 8784}, {1998, 12, 8451, 0},
      {1998, 1, 0, 0},     {1998, 13, 1, 0},   {1998, 0, 1, 0},  {1998, -1, 1, 0},
      {-4, 3, 1, 61},
  };
  for (const Case& c : cases)
    EXPECT_EQ(day_slot(c.year, c.month, c.day), c.slot) << c.year << "/" << c.month << "/" << c.day;
}

}  // namespace
