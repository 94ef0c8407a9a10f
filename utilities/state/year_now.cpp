#include "state/year_now.h"

#include "records/format.h"

YearNow year_now(std::int32_t year, std::int32_t start_year) {
  static const rec::Layout kStartDate("(I4, A6)");
  YearNow y;
  y.year = year;
  y.k = static_cast<std::int32_t>(static_cast<std::int64_t>(year) - start_year + 1);
  rec::write_formatted(y.start_date, kStartDate, {year, "/01/01"});
  // Every year divisible by 4 is a leap year, centuries included: the station passes number
  // the slots by the same rule, so slot 366 is in use exactly in those years.
  y.day_count = kMonthEnd.back() + (year % 4 == 0 ? 1 : 0);
  return y;
}
