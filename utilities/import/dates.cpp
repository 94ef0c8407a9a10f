/*
 * Checks, reads and writes calendar dates, and turns them into running day numbers and back.
 * day_number and date_of_day undo each other: both count years from March and shift by the same
 * 719468 days, so a change to one needs its match in the other.
 */
#include "import/dates.h"

#include "records/format.h"

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool parse_date(std::string_view text, char separator, Date& date) {
  // The length is tested first, which keeps the fixed positions below inside the text.
  if (text.size() != 10 || text[4] != separator || text[7] != separator) return false;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8};
  const int lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < lengths[p]; ++k) {
      const char c = text[static_cast<std::size_t>(starts[p] + k)];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  // A month outside 1 to 12 has 0 days, so this refuses it too.
  if (parts[0] < 1 || parts[2] < 1 || parts[2] > days_in_month(parts[0], parts[1])) return false;
  date = make_date(parts[0], parts[1], parts[2]);
  return true;
}

void put_date(std::string& out, Date date, char separator) {
  rec::put_int_plain(out, year_of(date), 4);
  out += separator;
  rec::put_int_plain(out, month_of(date), 2);
  out += separator;
  rec::put_int_plain(out, day_of(date), 2);
}

// The proleptic Gregorian calendar counted in eras of 400 years, which hold 146097 days each
// and start on 1 March, so that a leap day ends its year: day 0 is 1970-01-01.
std::int32_t day_number(Date date) {
  const int month = month_of(date), day = day_of(date);
  const int year = year_of(date) - (month <= 2 ? 1 : 0);
  // Rounds down for years before 0 as well: year -1 belongs to era -1, where plain division would
  // give 0.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  // The days before a month counted from March: 0 for March, 31 for April, 61 for May.
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

Date date_of_day(std::int32_t number) {
  const std::int32_t z = number + 719468;
  const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int32_t day_of_era = z - era * 146097;
  // Takes out the leap days passed before dividing. Day 1460 of an era, a 29 February, gives 1459
  // / 365 = 3, its own year; undivided by this step it would fall into year 4.
  const std::int32_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int32_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int32_t mp = (5 * day_of_year + 2) / 153;
  const int day = day_of_year - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  const int year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return make_date(year, month, day);
}
