// The gap report's figures: for every year and every column of the release file, how many of
// the year's days carry a value, how many of those the Flow_ file filled and how many came with
// each symbol, and where the days without a value lie. A day counts as missing when its value is below 0, as the station passes
// count it: -1 (no value in either file) or any other negative value the export gave.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/text.h"
#include "state/day_symbols.h"

struct Run;
struct YearNow;

struct GapRow {
  std::int32_t year = 0;
  std::int32_t column = 0;  // column of the release file, 1..lake_count
  std::int32_t lake = 0;    // the lake's row in the rules table
  rec::Text<7> id;
  std::int32_t days = 0;            // days of the year, 365 or 366
  std::int32_t with_value = 0;      // days whose value is 0 or more
  std::int32_t from_flow_file = 0;  // of those, days the Flow_ file filled
  std::int32_t first_missing = 0;   // day of the year of the first missing day; 0 when none
  std::int32_t last_missing = 0;
  std::int32_t longest_gap = 0;  // most missing days in a row within the year
  // Of the days with a value, how many came with each symbol (kEstimated ..., kNoSymbol: none);
  // at most 366 each.
  std::array<std::int16_t, kSymbolKinds> by_symbol{};

  std::int32_t missing() const { return days - with_value; }
};

struct GapReport {
  bool wanted = false;  // the run writes daily rows: data found, natural flows off
  std::int32_t first_year = 0;
  std::int32_t last_year = 0;
  std::int32_t columns = 0;   // columns of every release file
  std::vector<GapRow> rows;   // year by year, each year's columns in order
};

// An empty report for the run's years and columns, wanted only when the release files get
// daily rows. Made once the station passes are done, before the first year.
GapReport start_gap_report(const Run& run);

// Adds the rows of year y from the values its release file writes: the selection already
// applied, so column i holds lake NEW_LAKE(i). Those values are read from the value array, or,
// when columns is given, column i's day d from columns[(i - 1) * stride + d - 1].
void tally_year(Run& run, const YearNow& y, GapReport& report, const float* columns = nullptr,
                std::size_t stride = 0);

struct MonthDay {
  std::int32_t month = 0;
  std::int32_t day = 0;
};

// The date of a day of the year, by the calendar the slots follow: every year divisible by 4
// has 29 February, centuries included.
MonthDay month_day(std::int32_t year, std::int32_t day_of_year);
