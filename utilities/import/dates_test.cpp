#include "import/dates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The Gregorian calendar, whatever the run's year arithmetic does: 1900 and 2100 have no 29
// February, 2000 has; the form is exactly yyyy-mm-dd (or with '/').
TEST(ImportDates, OnlyDaysOfTheCalendarInTheExactForm) {
  struct Case {
    const char* text;
    char separator;
    Date date;  // 0: refused
  } cases[] = {
      {"2023-01-01", '-', 20230101}, {"2000-02-29", '-', 20000229}, {"1900-02-29", '-', 0},
      {"2100-02-29", '-', 0},        {"1996-02-29", '/', 0},        {"1996/02/29", '/', 19960229},
      {"2023-04-31", '-', 0},        {"2023-12-31", '-', 20231231}, {"2023-13-01", '-', 0},
      {"2023-00-10", '-', 0},        {"2023-01-00", '-', 0},        {"0000-01-01", '-', 0},
      {"2023-1-01", '-', 0},         {"2023-01-011", '-', 0},       {" 2023-01-01", '-', 0},
      {"2023-0a-01", '-', 0},        {"2023-01/01", '-', 0},        {"", '-', 0},
  };
  for (const Case& c : cases) {
    Date d = -1;
    EXPECT_EQ(parse_date(c.text, c.separator, d), c.date != 0) << c.text;
    if (c.date != 0) {
      EXPECT_EQ(d, c.date) << c.text;
      std::string back;
      put_date(back, d, c.separator);
      EXPECT_EQ(back, c.text);
    }
  }
}

}  // namespace
