/*
 * Checks the values worked out for each year and the yearly file names composed from the year. The
 * YearNow cases need no Run; the name cases set CHOICE on a fresh one and look at the FLN entry,
 * and partly at LINE, afterwards.
 */
#include "state/year_now.h"

#include <gtest/gtest.h>

#include "state/run.h"
#include "state/yearly_name.h"

namespace {

TEST(YearNow, StartDateDayCountAndIndex) {
  struct Case {
    std::int32_t year, start;
    const char* date;
    std::int32_t days, k;
  };
  // The index counts the start year as 1, so 2000 from 1990 gives 2000 - 1990 + 1 = 11. In four
  // columns 999 gets a leading blank and 10000 does not fit, which prints asterisks.
  const Case cases[] = {
      {2005, 2004, "2005/01/01", 365, 2}, {2004, 2004, "2004/01/01", 366, 1}, {2000, 1990, "2000/01/01", 366, 11},
      {1900, 1900, "1900/01/01", 366, 1}, {2100, 2100, "2100/01/01", 366, 1}, {2001, 2001, "2001/01/01", 365, 1},
      {999, 999, " 999/01/01", 365, 1},   {996, 990, " 996/01/01", 366, 7},   {10000, 9999, "****/01/01", 366, 2},
  };
  for (const Case& c : cases) {
    const YearNow y = year_now(c.year, c.start);
    EXPECT_EQ(y.start_date.view(), c.date) << c.year;
    EXPECT_EQ(y.day_count, c.days) << c.year;
    EXPECT_EQ(y.k, c.k) << c.year;
  }
}

TEST(YearlyName, ReleaseNameCutAtFirstBlank) {
  struct Case {
    std::int32_t choice, year;
    const char* name;
  };
  const Case cases[] = {
      {1, 2005, "..\\..\\resrl\\20050101_rel.tb0"},
      {2, 2005, "..\\..\\resrl_vantu\\20050101_rel.tb0"},
      {1, 999, "..\\..\\resrl\\"},  // the blank of " 999" ends the name
      {2, 999, "..\\..\\resrl_vantu\\"},
  };
  for (const Case& c : cases) {
    ::Run run;
    run.CHOICE = c.choice;
    // Old text in LINE must not show up in the composed name.
    run.LINE = "left over from an earlier use of the line";
    name_release_file(run, c.year);
    EXPECT_EQ(run.FLN(900).trimmed(), c.name);
    EXPECT_EQ(run.FLN(900).view().size(), 60u);
  }
}

TEST(YearlyName, ElevationPrefixesAndSuffix) {
  ::Run run;
  run.CHOICE = 2;
  compose_yearly_name(run, 999, 2005, "..\\..\\level\\", "..\\..\\level_vantu\\", "0101_ill.pt2");
  EXPECT_EQ(run.FLN(999).trimmed(), "..\\..\\level_vantu\\20050101_ill.pt2");
  // The second name is 28 characters against 34 for the first, so a remnant of the longer one
  // would show here.
  run.CHOICE = 1;
  compose_yearly_name(run, 999, 2005, "..\\..\\level\\", "..\\..\\level_vantu\\", "0101_ill.pt2");
  EXPECT_EQ(run.FLN(999).trimmed(), "..\\..\\level\\20050101_ill.pt2");
  // The composed record fills the rest of LINE with blanks.
  EXPECT_EQ(run.LINE.trimmed(), "..\\..\\level\\20050101_ill.pt2");
}

}  // namespace
