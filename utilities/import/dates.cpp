#include "import/dates.h"

#include "records/format.h"

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool parse_date(std::string_view text, char separator, Date& date) {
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
