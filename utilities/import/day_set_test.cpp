#include "import/day_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every day of the calendar from 1600 to 2400 is one more than the day before (1900 and 2100
// without a 29 February, 2000 with one), and its number gives it back.
TEST(DaySet, DayNumbersFollowTheCalendar) {
  std::int32_t before = day_number(make_date(1599, 12, 31));
  for (int year = 1600; year <= 2400; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= days_in_month(year, month); ++day) {
        const Date date = make_date(year, month, day);
        const std::int32_t n = day_number(date);
        ASSERT_EQ(n, before + 1) << date;
        ASSERT_EQ(date_of_day(n), date);
        before = n;
      }
  EXPECT_EQ(day_number(19700101), 0);
}

DaySet set_of(const std::vector<Date>& dates) {
  DaySet set;
  for (Date d : dates) set.add(d);
  return set;
}

// The days a file there holds that the new one would not: how many, the first and the last,
// across months and years.
TEST(DaySet, DaysMissingFromAnother) {
  struct Case {
    std::vector<Date> held;
    std::vector<Date> given;
    DaySpan missing;
  } cases[] = {
      {{19991231, 20000101, 20000102}, {19991231, 20000101, 20000102, 20000103}, {0, 0, 0}},
      {{19991231, 20000101, 20000102}, {20000101}, {2, 19991231, 20000102}},
      {{20000228, 20000229, 20000301, 20000302}, {20000229, 20000301}, {2, 20000228, 20000302}},
      {{20230101, 20230105}, {}, {2, 20230101, 20230105}},
      {{}, {20230101}, {0, 0, 0}},
      {{20230101, 20230102, 20230110, 20230111}, {20230102, 20230103, 20230109, 20230110}, {2, 20230101, 20230111}},
  };
  for (const Case& c : cases) {
    const DaySet held = set_of(c.held), given = set_of(c.given);
    const DaySpan m = held.missing_from(given);
    EXPECT_EQ(m.days, c.missing.days) << c.held.size();
    EXPECT_EQ(m.first, c.missing.first);
    EXPECT_EQ(m.last, c.missing.last);
    for (Date d : c.held) EXPECT_TRUE(held.contains(d)) << d;
    EXPECT_FALSE(held.contains(20230103));
    EXPECT_EQ(held.size(), static_cast<std::int32_t>(c.held.size()));
  }
}

// The days of two sets together: runs that overlap, touch across a month's end, or hold one
// another count each day once.
TEST(DaySet, UnitedWithAnother) {
  const DaySet a = set_of({20230130, 20230131, 20230301, 20230302, 20230303});
  const DaySet b = set_of({20230101, 20230201, 20230202, 20230302, 20230304, 20230310});
  const DaySet all = a.united_with(b);
  EXPECT_EQ(all.size(), 10);  // 2023-03-02 is in both
  const DaySet every = set_of({20230101, 20230130, 20230131, 20230201, 20230202, 20230301, 20230302, 20230303,
                               20230304, 20230310});
  EXPECT_EQ(every.missing_from(all).days, 0);
  EXPECT_EQ(all.missing_from(every).days, 0);
  for (Date d : {20230102, 20230129, 20230203, 20230305, 20230309}) EXPECT_FALSE(all.contains(d)) << d;
  EXPECT_EQ(a.united_with(DaySet()).size(), a.size());
  EXPECT_EQ(DaySet().united_with(b).missing_from(b).days, 0);
}

}  // namespace
