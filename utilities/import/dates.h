// Days as the sources give them: the Gregorian calendar (1900 has no 29 February, whatever the
// run's own year arithmetic does with it), held as one number yyyymmdd that sorts by date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using Date = std::int32_t;  // yyyymmdd

inline Date make_date(int year, int month, int day) { return year * 10000 + month * 100 + day; }
inline int year_of(Date d) { return d / 10000; }
inline int month_of(Date d) { return d / 100 % 100; }
inline int day_of(Date d) { return d % 100; }

// Days of the month in the Gregorian calendar; 0 for a month outside 1 to 12.
int days_in_month(int year, int month);

// Exactly yyyy, separator, mm, separator, dd (2023-01-01, 2004/01/01), a day of a year from 1 to
// 9999 that the calendar has. False for anything else.
bool parse_date(std::string_view text, char separator, Date& date);

// The date as yyyy, separator, mm, separator, dd.
void put_date(std::string& out, Date date, char separator);

// Days counted one after the other across months and years, so that the day after a date is
// its number plus one: the number of a date of the calendar, and the date of a number.
std::int32_t day_number(Date date);
Date date_of_day(std::int32_t number);
